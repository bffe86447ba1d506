/*
 * Forwards each request to the desktop host under fixed binding and class names and discards the
 * answer, so a caller learns nothing about success here.
 */
#include "core/FBBindings.h"

#include "core/DesktopHost.h"

namespace XOL::Velmora {
namespace {

constexpr std::string_view kBinding = "FBBindings";
constexpr std::string_view kClass = "com.velmora.FBBindings";

}  // namespace

void FBBindings::CheckLogin() { DesktopHost::Invoke(kBinding, kClass, "checkLogin"); }

// The host method has its own name here, as calls are told apart by name.
void FBBindings::CheckLogin(std::string_view redirect) {
    DesktopHost::Invoke(kBinding, kClass, "checkLoginWithRedirect", {std::string(redirect)});
}

void FBBindings::RequestGraphPath(std::string_view path) {
    DesktopHost::Invoke(kBinding, kClass, "requestGraphPath", {std::string(path)});
}

// The pairs are copied into one Bundle argument, keeping order and repeated keys; an empty list is
// logged as {} rather than null.
void FBBindings::OpenDialog(std::string_view dialogName, const Parameters& parameters) {
    DesktopHost::Invoke(kBinding, kClass, "openDialog",
                        {std::string(dialogName), DesktopHost::Bundle(parameters.begin(), parameters.end())});
}

void FBBindings::Logout() { DesktopHost::Invoke(kBinding, kClass, "logout"); }

}  // namespace XOL::Velmora
