/*
 * Checks the two pure helpers behind the leaderboards, with fixed inputs and expected values and
 * no running server: one maps a time to the start of its score period, the other signs a score and
 * verifies a signature.
 */
#include "ScorePeriods.h"
#include "ScoreSignature.h"

#include <gtest/gtest.h>

namespace {

using socialserver::ScorePeriods;
using Period = ScorePeriods::Period;

TEST(ScorePeriodsTest, WeeksStartOnMondayAndMonthsOnTheFirstInUtc) {
    struct Case {
        std::int64_t at;
        Period period;
        std::int64_t start;
    };
    for (const Case& c : {
             // The rows sit on both sides of each boundary, since a period includes its first
             // second. Time 0 is a Thursday, so its week starts three days earlier, at -3 * 86400
             // = -259200; rounding towards zero instead of down would miss that. AllTime and
             // Latest start at 0 whatever the time.
             Case{1798632000, Period::Weekly, 1798416000},   // Wed 2026-12-30 12:00 -> Mon 2026-12-28
             Case{1798416000, Period::Weekly, 1798416000},   // Monday 00:00 starts its own week
             Case{1798415999, Period::Weekly, 1797811200},   // Sunday 23:59:59 is the week before
             Case{1767225600, Period::Weekly, 1766966400},   // Thu 2026-01-01 -> Mon 2025-12-29
             Case{0, Period::Weekly, -259200},               // Thu 1970-01-01 -> Mon 1969-12-29
             Case{1798632000, Period::Monthly, 1796083200},  // -> 2026-12-01
             Case{1709251199, Period::Monthly, 1706745600},  // 2024-02-29 23:59:59 -> 2024-02-01
             Case{1709251200, Period::Monthly, 1709251200},  // 2024-03-01 00:00 starts March
             Case{1798632000, Period::AllTime, 0},
             Case{1798632000, Period::Latest, 0},
         }) {
        EXPECT_EQ(ScorePeriods::StartOf(c.period, c.at), c.start) << c.at << " period " << static_cast<int>(c.period);
    }
}

TEST(ScoreSignatureTest, IsLowerCaseHexHmacMd5OfIdColonScore) {
    // Reference values from an independent HMAC-MD5 (Python's hmac module).
    EXPECT_EQ(socialserver::ScoreSignature::Sign("korvane-bacon-7d3e51b8a06c", "6C02-A13-E65-502CCF", 1234),
              "f534de7cc5c50db6af8065af0f96ad21");
    // The minus sign is part of what is signed, so -42 and 42 have different signatures, as the
    // last check below relies on.
    EXPECT_EQ(socialserver::ScoreSignature::Sign("Jefe", "U-1", -42), "05a06657217d748b0cc514b6b84eb8df");
    EXPECT_EQ(socialserver::ScoreSignature::Sign("key", "", 0), "8d9431c3cfe3cccebb2c1bc47e0ee1e4");
    EXPECT_TRUE(socialserver::ScoreSignature::Matches("Jefe", "U-1", -42, "05a06657217d748b0cc514b6b84eb8df"));
    // One digit short: a matching prefix must not be accepted.
    EXPECT_FALSE(socialserver::ScoreSignature::Matches("Jefe", "U-1", -42, "05a06657217d748b0cc514b6b84eb8d"));
    EXPECT_FALSE(socialserver::ScoreSignature::Matches("Jefe", "U-1", 42, "05a06657217d748b0cc514b6b84eb8df"));
}

}  // namespace
