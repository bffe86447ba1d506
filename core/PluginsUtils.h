#pragma once

// Device facts the advertising code asks the host for; fixed on the desktop.
class PluginsUtils final {
public:
    PluginsUtils() = delete;

    /// The advert code picks its phone unit by this.
    [[nodiscard]] static bool DeviceIsTablet() { return false; }
};
