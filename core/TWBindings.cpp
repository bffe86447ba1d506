/*
 * Forwards each SendTweet overload to the host through DesktopHost::Invoke, with the arguments
 * copied into strings under one shared binding and class name.
 */
#include "core/TWBindings.h"

#include "core/DesktopHost.h"

#include <string>

namespace XOL::Velmora {
namespace {

constexpr std::string_view kBinding = "TWBindings";
constexpr std::string_view kClass = "com.velmora.TWBindings";

}  // namespace

void TWBindings::SendTweet(std::string_view message) {
    DesktopHost::Invoke(kBinding, kClass, "sendTweet", {std::string(message)});
}

void TWBindings::SendTweet(std::string_view message, std::string_view url) {
    DesktopHost::Invoke(kBinding, kClass, "sendTweetWithUrl", {std::string(message), std::string(url)});
}

// Each overload names its own host method, so the name must match the number of arguments passed;
// they go in the order message, url, image.
void TWBindings::SendTweet(std::string_view message, std::string_view url, std::string_view image) {
    DesktopHost::Invoke(kBinding, kClass, "sendTweetWithUrlAndImage",
                        {std::string(message), std::string(url), std::string(image)});
}

}  // namespace XOL::Velmora
