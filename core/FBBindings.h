#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The host application's social network plug-in, host class com.velmora.FBBindings. Only OpenDialog is used
// by the game, with the dialog "feed" for posts to the player's feed.
namespace XOL::Velmora {

class FBBindings final {
public:
    /// Dialog parameters, key then value, sent in this order.
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    FBBindings() = delete;

    static void CheckLogin();
    static void CheckLogin(std::string_view redirect);
    static void RequestGraphPath(std::string_view path);
    /// The parameters travel as a bundle of texts, an empty one too.
    static void OpenDialog(std::string_view dialogName, const Parameters& parameters);
    static void Logout();
};

}  // namespace XOL::Velmora
