#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The server's settings, from the command line and the settings files it names (--config FILE, lines of
// "key = value" with the option names as keys), applied in the order given. The keys are settings so that
// they stay out of the process list when they come from a file.
namespace socialserver {

struct ServerSettings {
    int port = 0;                              // 0: a free port, printed at start
    std::string bind = "127.0.0.1";            // the protocol listener's address
    std::string db = "korvane-social.sqlite";
    int adminPort = 0;                         // the admin listener is on 127.0.0.1 alone
    std::string adminToken;                    // empty: generated at start and printed
    std::string apiKey;
    std::string hmacKey;
    std::string country = "ZZ";                // what "current" stands for: loopback callers have no location
    std::int64_t tokenDays = 30;
    bool help = false;

    /// The settings with the built-in defaults (the keys the game ships with).
    static ServerSettings Defaults();
    /// Applies the arguments (without the program name) to the defaults; on a fault, `error` says which.
    static std::optional<ServerSettings> Parse(const std::vector<std::string>& args, std::string& error);
    /// The text of --help.
    static std::string HelpText();
};

}  // namespace socialserver
