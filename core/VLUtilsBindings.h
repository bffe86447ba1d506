#pragma once

#include <cstdint>
#include <string>

// The host application's news board of the game's maker, host class com.velmora.VLUtilsBindings. The news
// counters read the message counts when the board tells ObjCDispatcher that they may have changed.
namespace XOL::Velmora {

class VLUtilsBindings final {
public:
    VLUtilsBindings() = delete;

    /// Each count is the host's integer answer; an answer that is not an integer reads as 0.
    static void GetMessagesCount(std::int32_t& unread, std::int32_t& total);
    static void ShowBoard();
    static void ShowUrgentBoard();
    static void DismissBoard();
    /// Sent as 1 or 0.
    static void SetInGameFlag(bool flag);
    static void ShowCorporateInfo() {}
    static void ShowMoreGames() {}
    [[nodiscard]] static std::string GetUniqueDeviceId() { return {}; }
    [[nodiscard]] static bool isMassiveTestBuild() { return true; }
};

}  // namespace XOL::Velmora
