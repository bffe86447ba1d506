#pragma once

#include <string>

// The settings of the game's platform glue: the store links, the analytics log and the reminder's file. Each
// is empty by default: nothing is opened, nothing is written.
namespace content {

struct PlatformSettings {
    std::string storeRateUrl;  // the store's page for rating the game (https)
    std::string storeMoreUrl;  // the publisher's games in the store (https)
    std::string analyticsLog;  // the file the analytics and design events are appended to
    std::string reminderFile;  // where the pending reminder is kept (the game's state folder)
};

}  // namespace content
