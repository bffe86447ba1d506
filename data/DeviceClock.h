#pragma once

#include <cstdint>
#include <functional>

// The machine's own clocks as the game reads them: the device's UTC date, which the player can move at will,
// and the system's millisecond tick count, which only moves forward and is 64 bits wide, so it never wraps.
// Either can be replaced (tests simulate a moved device clock or time passing between two runs); an empty
// source returns to the machine's clock. Main thread only.
class DeviceClock final {
public:
    using Source = std::function<std::int64_t()>;

    DeviceClock() = delete;

    /// The device's date as a UTC tick count (see data/UtcDate.h), kept inside the calendar's range.
    [[nodiscard]] static std::int64_t UtcNow();
    /// Milliseconds of a steady clock; its origin is arbitrary, only differences count.
    [[nodiscard]] static std::int64_t TickCount();

    static void SetUtcNowSource(Source source);
    static void SetTickCountSource(Source source);
};
