#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// Dates as the game keeps and saves them: UTC tick counts, 100 ns units since 0001-01-01 00:00, and time
// spans in the same units. Every helper keeps a date inside the calendar's range (0001-01-01 up to the last
// tick of 9999-12-31) and saturates spans, so arithmetic on dates read from saves or received from servers
// never overflows.
class UtcDate final {
public:
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    UtcDate() = delete;

    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 864'000'000'000;
    static constexpr std::int64_t kMinTicks = 0;                              // 0001-01-01 00:00:00
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

    /// The date itself when in range, else the nearest end of the range.
    [[nodiscard]] static std::int64_t Clamp(std::int64_t ticks);
    /// The Unix time as a date; none when it lies outside the calendar's range.
    [[nodiscard]] static std::optional<std::int64_t> FromUnixSeconds(std::int64_t seconds);

    // Arithmetic; results are clamped to the range.
    [[nodiscard]] static std::int64_t Add(std::int64_t date, TimeSpan span);
    [[nodiscard]] static std::int64_t AddSeconds(std::int64_t date, std::int64_t seconds);
    /// to - from, for dates taken into the range first.
    [[nodiscard]] static TimeSpan Between(std::int64_t from, std::int64_t to);

    // Spans.
    [[nodiscard]] static TimeSpan Sum(TimeSpan a, TimeSpan b);
    [[nodiscard]] static TimeSpan Difference(TimeSpan a, TimeSpan b);
    [[nodiscard]] static TimeSpan FromSeconds(std::int64_t seconds);
    [[nodiscard]] static TimeSpan FromMilliseconds(std::int64_t milliseconds);
    /// Truncated toward zero.
    [[nodiscard]] static std::int64_t WholeSeconds(TimeSpan span) { return span.count() / kTicksPerSecond; }
    /// Rounded down (toward minus infinity).
    [[nodiscard]] static std::int64_t WholeMillisecondsDown(TimeSpan span);

    // Log texts.
    /// "2024-01-31 13:05:09"
    [[nodiscard]] static std::string Format(std::int64_t date);
    /// "[-][d.]hh:mm:ss", whole seconds.
    [[nodiscard]] static std::string FormatSpan(TimeSpan span);
};
