/*
 * Turns each board operation into a named DesktopHost call that carries the same binding and class
 * names. The board commands discard the host's answer; only the message counts read one, through
 * IntegerAnswer.
 */
#include "core/VLUtilsBindings.h"

#include "core/DesktopHost.h"

#include <string_view>
#include <variant>

namespace XOL::Velmora {
namespace {

constexpr std::string_view kBinding = "VLUtilsBindings";
constexpr std::string_view kClass = "com.velmora.VLUtilsBindings";

std::int32_t IntegerAnswer(std::string_view method) {
    // The answer is a variant, so get_if yields null for another alternative instead of throwing
    // as std::get would.
    const DesktopHost::Value answer = DesktopHost::Invoke(kBinding, kClass, method);
    const auto* number = std::get_if<std::int32_t>(&answer);
    return number != nullptr ? *number : 0;
}

}  // namespace

void VLUtilsBindings::GetMessagesCount(std::int32_t& unread, std::int32_t& total) {
    unread = IntegerAnswer("getUnreadMessages");
    total = IntegerAnswer("getTotalMessages");
}

void VLUtilsBindings::ShowBoard() { DesktopHost::Invoke(kBinding, kClass, "showBoard"); }

void VLUtilsBindings::ShowUrgentBoard() { DesktopHost::Invoke(kBinding, kClass, "showUrgentBoard"); }

void VLUtilsBindings::DismissBoard() { DesktopHost::Invoke(kBinding, kClass, "dismissBoard"); }

void VLUtilsBindings::SetInGameFlag(bool flag) {
    DesktopHost::Invoke(kBinding, kClass, "setInGameFlag", {std::int32_t{flag ? 1 : 0}});
}

}  // namespace XOL::Velmora
