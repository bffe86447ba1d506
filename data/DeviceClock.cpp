/*
 * Answers each clock query from a replaceable source when one is set, and otherwise from the
 * standard library's system and steady clocks.
 */
#include "data/DeviceClock.h"

#include <chrono>
#include <utility>

#include "data/UtcDate.h"

namespace {

struct Sources {
    DeviceClock::Source utcNow;
    DeviceClock::Source tickCount;
};

Sources& S() {
    static Sources sources;
    return sources;
}

}  // namespace

std::int64_t DeviceClock::UtcNow() {
    if (S().utcNow) {
        // A replaced source may hand back any number, so its date is clamped here; a replaced tick
        // count below is passed on as it comes.
        return UtcDate::Clamp(S().utcNow());
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return UtcDate::Add(UtcDate::kUnixEpochTicks, std::chrono::duration_cast<UtcDate::TimeSpan>(sinceEpoch));
}

std::int64_t DeviceClock::TickCount() {
    if (S().tickCount) {
        return S().tickCount();
    }
    const auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceOrigin).count();
}

void DeviceClock::SetUtcNowSource(Source source) { S().utcNow = std::move(source); }

void DeviceClock::SetTickCountSource(Source source) { S().tickCount = std::move(source); }
