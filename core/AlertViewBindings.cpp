/*
 * Reduces the four alert forms to one host call: each form fills in whatever its caller left out,
 * and Open packs the result into the argument list. No state is kept here and no result comes back
 * to the caller.
 */
#include "core/AlertViewBindings.h"

#include "core/DesktopHost.h"

namespace XOL::Velmora {
namespace {

// The argument order is the host method's own parameter order, so it must not change. `others` and
// `count` travel separately and have to agree: no value goes with 0, a list with its size.
void Open(std::string_view title, std::string_view message, std::string_view button, DesktopHost::Value others,
          std::int32_t count, DesktopHost::Value pause) {
    DesktopHost::Invoke("AlertViewBindings", DesktopHost::kAlertClass, "open",
                        {std::string(title), std::string(message), std::string(button), std::move(others), count,
                         std::move(pause)});
}

}  // namespace

void AlertViewBindings::AlertBox(std::string_view title, std::string_view message) {
    Open(title, message, "OK", std::monostate{}, 0, true);
}

void AlertViewBindings::AlertBox(std::string_view title, std::string_view message, std::string_view button) {
    Open(title, message, button, std::monostate{}, 0, true);
}

void AlertViewBindings::AlertBox(std::string_view title, std::string_view message, std::string_view button,
                                 const std::vector<std::string>& otherButtons) {
    // An empty list still goes out as a list with count 0, not as the missing value of the shorter
    // forms.
    Open(title, message, button, otherButtons, static_cast<std::int32_t>(otherButtons.size()), true);
}

void AlertViewBindings::AlertBox(std::string_view title, std::string_view message, std::string_view button,
                                 const std::vector<std::string>& otherButtons, std::int32_t pauseUnity) {
    Open(title, message, button, otherButtons, static_cast<std::int32_t>(otherButtons.size()), pauseUnity);
}

}  // namespace XOL::Velmora
