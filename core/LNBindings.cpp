/*
 * Passes local-notification calls to the desktop host by class and method name.
 */
#include "core/LNBindings.h"

#include "core/DesktopHost.h"

#include <string>

namespace XOL::Velmora {
namespace {

constexpr std::string_view kBinding = "LNBindings";
constexpr std::string_view kClass = "com.velmora.LNBindings";

}  // namespace

void LNBindings::CancelAllLocalNotifications() { DesktopHost::Invoke(kBinding, kClass, "cancelAllLocalNotifications"); }

void LNBindings::ScheduleLocalNotification(std::string_view text, std::string_view /*action*/, std::int32_t delay,
                                           std::string_view title) {
    // The host method takes the title ahead of the text, the reverse of this signature, so the
    // order here matters.
    DesktopHost::Invoke(kBinding, kClass, "scheduleLocalNotification", {std::string(title), std::string(text), delay});
}

}  // namespace XOL::Velmora
