#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Small platform helpers of the store and the clock: the version text, the fix of the fullwidth yen sign in
// price texts, and the network clock of the host's time service (host class com.velmora.ntp.NTPBindings),
// which the desktop host does not answer.
namespace XOL::Core {

class iOSUtils final {
public:
    iOSUtils() = delete;

    [[nodiscard]] static std::string GetAppVersion() { return "1.0"; }
    /// Every fullwidth yen sign (U+FFE5) becomes a blank and the yen sign (U+00A5): three UTF-8 bytes for
    /// three, so the text keeps its byte count.
    [[nodiscard]] static std::string YenHack(std::string_view price);
    /// The host's network date ("dd-MMM-yyyy HH:mm:ss", logged as "netDate: " and the text); the local time
    /// now when the host has none or sends a text that does not read.
    [[nodiscard]] static std::chrono::local_seconds GetNetworkDate();
    /// Seconds; 0 when the host does not answer with a number.
    [[nodiscard]] static double GetNetworkTimeOffset();
    /// True when the time service has had answers; false when the host does not answer with a number.
    [[nodiscard]] static bool IsNetworkDateValid();

    /// Reads "dd-MMM-yyyy HH:mm:ss" with English month abbreviations (any letter case); none when it does not.
    [[nodiscard]] static std::optional<std::chrono::local_seconds> ParseNetworkDate(std::string_view text);
};

}  // namespace XOL::Core
