#pragma once

#include <string_view>

// The host application's short-message plug-in, host class com.velmora.TWBindings. The game sends a message
// with the fixed link to its page.
namespace XOL::Velmora {

class TWBindings final {
public:
    TWBindings() = delete;

    [[nodiscard]] static bool CanSendTweet() { return true; }
    static void SendTweet(std::string_view message);
    static void SendTweet(std::string_view message, std::string_view url);
    static void SendTweet(std::string_view message, std::string_view url, std::string_view image);
};

}  // namespace XOL::Velmora
