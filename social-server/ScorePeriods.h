#pragma once

#include <cstdint>

// The leaderboard periods and where the current one began, on the server's UTC clock. A week starts on
// Monday 00:00 UTC, a month on its first day at 00:00 UTC; all time and each user's latest post have no start.
namespace socialserver {

class ScorePeriods {
public:
    enum class Period { AllTime = 0, Weekly = 1, Monthly = 2, Latest = 3 };

    /// Unix seconds at which the period holding the given moment began (0 for all time and latest).
    [[nodiscard]] static std::int64_t StartOf(Period period, std::int64_t unixSeconds);
};

}  // namespace socialserver
