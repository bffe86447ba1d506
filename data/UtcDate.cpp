/*
 * Does calendar arithmetic on raw 64-bit tick counts without letting a result wrap. The anonymous
 * helpers add, subtract and multiply but stop at the ends of the 64-bit range. Spans are built and
 * combined through those helpers, while a date is also clamped to the calendar's range before and
 * after a span is added. The text functions start from the same clamped or whole-second values and
 * split them by integer division.
 */
#include "data/UtcDate.h"

#include <cstdio>
#include <limits>

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) {
        // A sum can overflow only when both operands have the same sign, so the sign of b tells
        // which end was passed.
        return b > 0 ? kMax64 : kMin64;
    }
    return out;
}

std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out)) {
        // A difference overflows only when the signs differ: subtracting a negative b runs past
        // the top, a positive b past the bottom.
        return b < 0 ? kMax64 : kMin64;
    }
    return out;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        // An overflowing product has no zero factor, so unlike signs mean the bottom and like
        // signs the top.
        return (a < 0) != (b < 0) ? kMin64 : kMax64;
    }
    return out;
}

}  // namespace

std::int64_t UtcDate::Clamp(std::int64_t ticks) {
    return ticks < kMinTicks ? kMinTicks : ticks > kMaxTicks ? kMaxTicks : ticks;
}

std::optional<std::int64_t> UtcDate::FromUnixSeconds(std::int64_t seconds) {
    constexpr std::int64_t kFirst = (kMinTicks - kUnixEpochTicks) / kTicksPerSecond;  // exact
    // The division drops the last fraction of a second: 253402300799.9999999 becomes 253402300799,
    // still inside 9999-12-31.
    constexpr std::int64_t kLast = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
    // Testing before the multiplication below keeps that product from overflowing for any input.
    if (seconds < kFirst || seconds > kLast) {
        return std::nullopt;
    }
    return kUnixEpochTicks + seconds * kTicksPerSecond;
}

std::int64_t UtcDate::Add(std::int64_t date, TimeSpan span) { return Clamp(SaturatingAdd(Clamp(date), span.count())); }

std::int64_t UtcDate::AddSeconds(std::int64_t date, std::int64_t seconds) { return Add(date, FromSeconds(seconds)); }

// Both ends lie in 0 to kMaxTicks after clamping, so the plain subtraction cannot overflow and
// needs no saturation.
UtcDate::TimeSpan UtcDate::Between(std::int64_t from, std::int64_t to) { return TimeSpan(Clamp(to) - Clamp(from)); }

UtcDate::TimeSpan UtcDate::Sum(TimeSpan a, TimeSpan b) { return TimeSpan(SaturatingAdd(a.count(), b.count())); }

UtcDate::TimeSpan UtcDate::Difference(TimeSpan a, TimeSpan b) {
    return TimeSpan(SaturatingSub(a.count(), b.count()));
}

UtcDate::TimeSpan UtcDate::FromSeconds(std::int64_t seconds) { return TimeSpan(SaturatingMul(seconds, kTicksPerSecond)); }

UtcDate::TimeSpan UtcDate::FromMilliseconds(std::int64_t milliseconds) {
    return TimeSpan(SaturatingMul(milliseconds, kTicksPerMillisecond));
}

std::int64_t UtcDate::WholeMillisecondsDown(TimeSpan span) {
    const std::int64_t t = span.count();
    const std::int64_t q = t / kTicksPerMillisecond;
    // Division truncates toward zero, so a negative span with a remainder needs one less: -1 tick
    // gives q = 0 and returns -1, while -10000 ticks divide evenly and stay at -1.
    return (t % kTicksPerMillisecond != 0 && t < 0) ? q - 1 : q;
}

std::string UtcDate::Format(std::int64_t date) {
    using namespace std::chrono;
    const std::int64_t ticks = Clamp(date) - kUnixEpochTicks;
    std::int64_t dayNumber = ticks / kTicksPerDay;
    std::int64_t inDay = ticks % kTicksPerDay;
    // Dates before 1970 leave a negative remainder. One tick before the epoch gives day 0 and -1,
    // which becomes day -1 and 863999999999, so it prints as 1969-12-31 23:59:59.
    if (inDay < 0) {
        inDay += kTicksPerDay;
        --dayNumber;
    }
    const year_month_day ymd{sys_days{days{dayNumber}}};
    const std::int64_t secondsInDay = inDay / kTicksPerSecond;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(secondsInDay / 3600), static_cast<long long>(secondsInDay / 60 % 60),
                  static_cast<long long>(secondsInDay % 60));
    return text;
}

std::string UtcDate::FormatSpan(TimeSpan span) {
    // The sign is taken from the whole seconds, so a span of minus half a second truncates to 0
    // and prints without a minus.
    const std::int64_t seconds = WholeSeconds(span);
    // The magnitude of the most negative count does not fit; a span that long is far past any real one.
    const unsigned long long total =
        seconds < 0 ? static_cast<unsigned long long>(-(seconds + 1)) + 1u : static_cast<unsigned long long>(seconds);
    const unsigned long long dayCount = total / 86400u;
    const unsigned long long rest = total % 86400u;
    char text[64];
    // The day part appears from 86400 seconds on: 86399 prints as 23:59:59 and 90061 as
    // 1.01:01:01.
    if (dayCount > 0) {
        std::snprintf(text, sizeof text, "%s%llu.%02llu:%02llu:%02llu", seconds < 0 ? "-" : "", dayCount, rest / 3600u,
                      rest / 60u % 60u, rest % 60u);
    } else {
        std::snprintf(text, sizeof text, "%s%02llu:%02llu:%02llu", seconds < 0 ? "-" : "", rest / 3600u,
                      rest / 60u % 60u, rest % 60u);
    }
    return text;
}
