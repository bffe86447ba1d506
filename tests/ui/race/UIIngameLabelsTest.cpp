#include "ui/race/UIIngameLabels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A label that would float off the screen is kept inside it: 85 % of the half width across, 62.5 % of it up
// and down (the screen is wider than high); a point inside stays where it is, depth and all.
TEST(UIIngameLabels, LabelsAreKeptInsideTheScreen) {
    struct Case {
        engine::Vector3 at;
        float w;
        engine::Vector3 kept;
    };
    const std::vector<Case> cases = {
        {{1.0f, -0.5f, 3.0f}, 4.0f, {1.0f, -0.5f, 3.0f}},
        {{10.0f, 0.0f, 0.0f}, 4.0f, {3.4f, 0.0f, 0.0f}},
        {{-10.0f, 10.0f, 0.0f}, 4.0f, {-3.4f, 2.5f, 0.0f}},
        {{0.0f, -10.0f, 1.0f}, 2.0f, {0.0f, -1.25f, 1.0f}},
    };
    for (const Case& c : cases) {
        const engine::Vector3 kept = UIIngameLabels::ClampToScreen(c.at, c.w);
        EXPECT_FLOAT_EQ(kept.x, c.kept.x) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(kept.y, c.kept.y) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(kept.z, c.kept.z) << c.at.x << "," << c.at.y;
    }
}

}  // namespace
