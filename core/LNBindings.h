#pragma once

#include <cstdint>
#include <string_view>

// The host application's local notifications, host class com.velmora.LNBindings.
namespace XOL::Velmora {

class LNBindings final {
public:
    LNBindings() = delete;

    static void CancelAllLocalNotifications();
    /// The action text is not passed on: the host's notifications have none.
    static void ScheduleLocalNotification(std::string_view text, std::string_view action, std::int32_t delay,
                                          std::string_view title);
};

}  // namespace XOL::Velmora
