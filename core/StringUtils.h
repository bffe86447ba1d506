#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text formatting of durations and grouped numbers, independent of the system's locale.
namespace XOL::Core {

class StringUtils final {
public:
    StringUtils() = delete;

    /// Seconds (despite the name) as "MM:SS", or "MM:SS:HH" with hundredths; negative values read as 0 and
    /// minutes are not capped ("125:00").
    [[nodiscard]] static std::string MillisecondsToTime(float seconds, bool withHundredths);
    /// Seconds as "HH:MM", or "HH:MM:SS" with seconds; negative values read as 0.
    [[nodiscard]] static std::string MillisecondsToHours(float seconds, bool withSeconds);
    /// The number with its digits in groups of three joined by the separator: 1234567 and "," give
    /// "1,234,567", -1500 and "." give "-1.500".
    [[nodiscard]] static std::string FormatGroupSeparator(std::int32_t value, std::string_view separator);
};

}  // namespace XOL::Core
