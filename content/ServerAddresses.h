#pragma once

#include <string>

// The base addresses of the game's servers and how the game meets the social back end. None has a public
// address, so each is a setting, empty by default: an empty address makes no request.
namespace content {

struct ServerAddresses {
    std::string configuration;  // ends in '/': "versions.txt" and the archive's name are appended
    std::string time;           // no trailing '/': "/v1/timestamp" is appended
    std::string social;         // the social back end's, for its client
    bool socialGuestLogin = false;  // "social-login = guest": log in as a guest at start-up
    std::string socialApiKey;       // empty: the build's key; never logged
    std::string socialHmacKey;      // empty: the build's key; never logged
    std::string giftCodes;      // the gift-code host, https; no trailing '/': "/code/..." is appended
};

}  // namespace content
