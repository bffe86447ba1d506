/*
 * Compares the text formatters of StringUtils with tables of inputs and exact results, one table
 * per function. Both time formatters take seconds and cut fractions off instead of rounding. Each
 * check prints its input on failure, which identifies the table row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/StringUtils.h"

namespace {

using XOL::Core::StringUtils;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(StringUtilsTest, MillisecondsToTimeFormatsSecondsAsMinutesSecondsAndHundredths) {
    struct Case {
        float seconds;
        bool hundredths;
        const char* text;
    };
    // 75.5 splits into 1 minute, 15 seconds and 50 hundredths. Negative input and NaN give zeros,
    // while infinity gives the largest 32-bit minute count with zero seconds. For 1e10 the
    // quotient 166666666.67 rounds to the nearest float, 166666672, but the remainder is still 40.
    const Case cases[] = {
        {75.5f, true, "01:15:50"},
        {75.5f, false, "01:15"},
        {-3.0f, false, "00:00"},
        {-3.0f, true, "00:00:00"},
        {7500.0f, false, "125:00"},  // minutes are not capped
        {59.99f, true, "00:59:99"},
        {0.0f, true, "00:00:00"},
        {kNaN, true, "00:00:00"},
        {1e10f, false, "166666672:40"},  // float division as the game computes it; seconds stay exact
        {kInf, false, "2147483647:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::MillisecondsToTime(c.seconds, c.hundredths), c.text) << c.seconds;
    }
}

TEST(StringUtilsTest, MillisecondsToHoursFormatsSecondsAsHoursMinutesAndSeconds) {
    struct Case {
        float seconds;
        bool withSeconds;
        const char* text;
    };
    // 3725 is 1 × 3600 + 2 × 60 + 5. Hours do not wrap at 24, so 90000 gives 25:00.
    const Case cases[] = {
        {3725.0f, true, "01:02:05"}, {3725.0f, false, "01:02"}, {90000.0f, false, "25:00"},
        {-1.0f, true, "00:00:00"},   {59.9f, true, "00:00:59"}, {kNaN, false, "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::MillisecondsToHours(c.seconds, c.withSeconds), c.text) << c.seconds;
    }
}

TEST(StringUtilsTest, FormatGroupSeparatorGroupsDigitsInThrees) {
    struct Case {
        std::int32_t value;
        const char* separator;
        const char* text;
    };
    // The minus sign does not count as a digit, so -999 gets no separator. The smallest value
    // matters because its magnitude, 2147483648, does not fit in 32 signed bits and cannot simply
    // be negated.
    const Case cases[] = {
        {1234567, ",", "1,234,567"},
        {0, ",", "0"},
        {-1500, ".", "-1.500"},
        {999, ",", "999"},
        {-999, ",", "-999"},
        {1000, " ", "1 000"},
        {123456, "", "123456"},
        {1234, "--", "1--234"},
        {std::numeric_limits<std::int32_t>::min(), ",", "-2,147,483,648"},
        {std::numeric_limits<std::int32_t>::max(), ",", "2,147,483,647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::FormatGroupSeparator(c.value, c.separator), c.text) << c.value;
    }
}

}  // namespace
