#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The host application's native alert dialog. Every form opens it through the host class
// com.velmora.AlertDialogBindings, method "open" (title, message, button, other buttons, their count, pause
// flag); the title of the button the player presses comes back later as the NativeDispatcher event
// "alertButtonClicked".
namespace XOL::Velmora {

class AlertViewBindings final {
public:
    AlertViewBindings() = delete;

    /// One "OK" button; the game pauses while it is open.
    static void AlertBox(std::string_view title, std::string_view message);
    static void AlertBox(std::string_view title, std::string_view message, std::string_view button);
    static void AlertBox(std::string_view title, std::string_view message, std::string_view button,
                         const std::vector<std::string>& otherButtons);
    /// The pause flag goes to the host as an integer, not as a boolean like the shorter forms'.
    static void AlertBox(std::string_view title, std::string_view message, std::string_view button,
                         const std::vector<std::string>& otherButtons, std::int32_t pauseUnity);
};

}  // namespace XOL::Velmora
