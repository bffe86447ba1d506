/*
 * Checks the lookup from ease names to easing functions by comparing function pointers. The listed
 * names resolve without a warning, one of them with a capital first letter, while an unknown or
 * empty name falls back to EaseNone.
 */
#include <gtest/gtest.h>

#include "core/TweenEaseNames.h"
#include "core/XOLEasing.h"
#include "engine/platform/Log.h"

namespace {

using XOL::Math::XOLEasing;

TEST(TweenEaseNamesTest, SceneNamesMapToTheirCurves) {
    struct Case {
        const char* name;
        engine::TweenEase expected;
    };
    const Case cases[] = {
        {"linear", &XOLEasing::EaseNone},
        {"easeOutBounce", &XOLEasing::EaseOutBounce},
        {"easeInOutCubic", &XOLEasing::EaseInOutCubic},
        {"easeOutBack", &XOLEasing::EaseOutBack},
        {"easeOutCirc", &XOLEasing::EaseOutCirc},
        {"EaseInQuad", &XOLEasing::EaseInQuad},
    };
    // Created before the lookups, so the count after the loop covers every name in the table.
    engine::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(TweenEaseNames::Find(c.name), c.expected) << c.name;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST(TweenEaseNamesTest, UnknownNameIsLinearWithAWarning) {
    engine::LogCapture log;
    EXPECT_EQ(TweenEaseNames::Find("wobbly"), &XOLEasing::EaseNone);
    EXPECT_EQ(TweenEaseNames::Find(""), &XOLEasing::EaseNone);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "wobbly"));
}

}  // namespace
