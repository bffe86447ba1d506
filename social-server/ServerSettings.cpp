/*
 * Turns the command line into settings by starting from the defaults and passing each option, in
 * order, to Apply. ApplyFile sends the lines of a settings file through the same Apply, so options
 * and file keys share their names and checks. A "config" setting leads from Apply back into
 * ApplyFile, with a depth count to end the recursion. The first failure stops everything, and its
 * text travels back through `error`.
 */
#include "ServerSettings.h"

#include "DefaultKeys.h"

#include <charconv>
#include <fstream>

namespace socialserver {

namespace {

// The whole text must be one number within the bounds: "80x", "+80" and an empty text all fail.
// `out` is written only on success.
bool ParseInt(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& out) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// The carriage return is in the set because getline leaves it on the lines of a file with CRLF
// line ends.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Applies one setting; false with `error` set when the key is unknown or the value does not fit. Values
// are never echoed in errors, since some of them are keys.
bool Apply(ServerSettings& settings, const std::string& key, const std::string& value, std::string& error,
           int depth);

bool ApplyFile(ServerSettings& settings, const std::string& path, std::string& error, int depth) {
    // Parse starts at depth 0 and each nested file adds one, so five files can be open inside each
    // other and the sixth is refused. This also ends a file that names itself.
    if (depth > 4) {
        error = "settings files nest too deep: " + path;
        return false;
    }
    std::ifstream file(path);
    if (!file) {
        error = "cannot read settings file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        const std::string text = Trim(line);
        // A # starts a comment only as the first character of the trimmed line; further on it
        // belongs to the value.
        if (text.empty() || text[0] == '#') {
            continue;
        }
        // Splits at the first equals sign, so "api-key = a=b" gives the value "a=b".
        const auto equals = text.find('=');
        if (equals == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": expected key = value";
            return false;
        }
        if (!Apply(settings, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)), error, depth + 1)) {
            // Each file level puts its own place in front, so a fault in a nested file reads like
            // "outer:3: inner:7: unknown setting x".
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

bool Apply(ServerSettings& settings, const std::string& key, const std::string& value, std::string& error,
           int depth) {
    std::int64_t number = 0;
    // Both helpers write their target only after the check, so a refused value leaves the earlier
    // setting as it was.
    auto port = [&](int& out) {
        if (!ParseInt(value, 0, 65535, number)) {
            error = key + " must be a port number from 0 to 65535";
            return false;
        }
        out = static_cast<int>(number);
        return true;
    };
    auto text = [&](std::string& out) {
        if (value.empty()) {
            error = key + " must not be empty";
            return false;
        }
        out = value;
        return true;
    };
    if (key == "port") return port(settings.port);
    if (key == "admin-port") return port(settings.adminPort);
    if (key == "bind") return text(settings.bind);
    if (key == "db") return text(settings.db);
    if (key == "admin-token") return text(settings.adminToken);
    if (key == "api-key") return text(settings.apiKey);
    if (key == "hmac-key") return text(settings.hmacKey);
    if (key == "country") return text(settings.country);
    if (key == "token-days") {
        if (!ParseInt(value, 1, 3650, number)) {
            error = "token-days must be a whole number of days from 1 to 3650";
            return false;
        }
        settings.tokenDays = number;
        return true;
    }
    // The file is applied on the spot, before any later line or option, which can then override
    // it. A relative path is taken from the working directory, not from the naming file's folder.
    if (key == "config") return ApplyFile(settings, value, error, depth);
    error = "unknown setting " + key;
    return false;
}

}  // namespace

ServerSettings ServerSettings::Defaults() {
    ServerSettings settings;
    settings.apiKey = std::string(kDefaultApiKey);
    settings.hmacKey = std::string(kDefaultHmacKey);
    return settings;
}

std::optional<ServerSettings> ServerSettings::Parse(const std::vector<std::string>& args, std::string& error) {
    ServerSettings settings = Defaults();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after the flag, so a later faulty argument still makes the whole
            // parse fail.
            settings.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument " + arg;
            return std::nullopt;
        }
        std::string key = arg.substr(2);
        std::string value;
        // Accepts both "--port=80" and "--port 80".
        if (const auto equals = key.find('='); equals != std::string::npos) {
            value = key.substr(equals + 1);
            key.resize(equals);
        } else if (i + 1 < args.size()) {
            // The next argument is the value even when it begins with dashes: "--db --help" sets
            // the file name to "--help".
            value = args[++i];
        } else {
            error = arg + " needs a value";
            return std::nullopt;
        }
        if (!Apply(settings, key, value, error, 0)) {
            return std::nullopt;
        }
    }
    return settings;
}

std::string ServerSettings::HelpText() {
    return "Usage: korvane-social-server [--port P] [--db FILE] [options]\n"
           "The social back end of Korvane for this machine or a LAN: log-in, friends, leaderboards, stored\n"
           "fields and mailboxes, kept in one SQLite file.\n"
           "\n"
           "  --port P          port of the protocol listener; 0 (the default) picks a free one\n"
           "  --db FILE         the database file (default korvane-social.sqlite)\n"
           "  --bind ADDR       address of the protocol listener (default 127.0.0.1)\n"
           "  --admin-port P    port of the admin listener on 127.0.0.1; 0 (the default) picks a free one\n"
           "  --admin-token T   the admin token; by default one is made at start and printed\n"
           "  --api-key K       the game's API key (default: the game's built-in key)\n"
           "  --hmac-key K      the key of the score signature (default: the game's built-in key)\n"
           "  --country CODE    the country a score posted with \"current\" counts for (default ZZ)\n"
           "  --token-days N    days a log-in token lasts (default 30)\n"
           "  --config FILE     read settings from FILE: lines of \"key = value\", keys as the options\n"
           "                    above without the dashes; later settings override earlier ones\n"
           "  --help            this text\n"
           "\n"
           "At start it prints the two listeners' addresses (and the admin token it made); the keys are never\n"
           "printed or logged.\n";
}

}  // namespace socialserver
