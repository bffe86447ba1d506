#pragma once

#include <string_view>

// The keys a fresh installation of the game and of this server share, so the two pair without set-up.
// Both are settings of the server (--api-key, --hmac-key or the settings file); these are only their defaults.
namespace socialserver {

inline constexpr std::string_view kDefaultApiKey = "korvane-desktop-4f1c9a2e";
inline constexpr std::string_view kDefaultHmacKey = "korvane-bacon-7d3e51b8a06c";

}  // namespace socialserver
