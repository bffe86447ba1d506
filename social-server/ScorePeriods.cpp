/*
 * Turns a Unix time into the UTC start of its score period, working in whole days since 1970.
 */
#include "ScorePeriods.h"

#include <chrono>

namespace socialserver {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    // Division truncates toward zero, so times before 1970 need a step down: -1 / 86400 is 0, but
    // the day is -1.
    if (value % divisor != 0 && (value < 0) != (divisor < 0)) {
        --quotient;
    }
    return quotient;
}

}  // namespace

std::int64_t ScorePeriods::StartOf(Period period, std::int64_t unixSeconds) {
    const std::int64_t day = FloorDiv(unixSeconds, kSecondsPerDay);
    switch (period) {
        case Period::Weekly: {
            // 1970-01-01 was a Thursday: three days after a Monday.
            const std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
            // Day 0 is 3 days past Monday, so its week starts on day -3, at -259200 seconds.
            return (day - sinceMonday) * kSecondsPerDay;
        }
        case Period::Monthly: {
            using namespace std::chrono;
            const year_month_day date{sys_days{days{day}}};
            const sys_days first{date.year() / date.month() / 1};
            return static_cast<std::int64_t>(first.time_since_epoch().count()) * kSecondsPerDay;
        }
        case Period::AllTime:
        case Period::Latest:
            break;
    }
    // AllTime and Latest have no boundary that moves with the time passed in.
    return 0;
}

}  // namespace socialserver
