#include "ui/framework/detail/ScrollerMotion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/XOLMath.h"

namespace {

using uiframework::detail::ScrollAxisMode;
using uiframework::detail::ScrollerMotion;
using uiframework::detail::ScrollerSettings;

constexpr float kEps = 1e-4f;

// A window of 4 x 2 onto content 20 wide and 2 high: x from -16 to 0, y locked.
ScrollerMotion Pager(ScrollerSettings& s) {
    s.xDragSets = ScrollAxisMode::Snap;
    s.yDragSets = ScrollAxisMode::Locked;
    s.snapStartXInterval = -4;
    s.snapEndXInterval = 0;
    ScrollerMotion m;
    m.scrollArea = {0, 0, 4, 2};
    m.totalArea = {0, 0, 20, 2};
    m.snapSpace = {4, 0};
    m.ResetSprings(s);
    m.UpdateOffsetRect(s);
    return m;
}

TEST(ScrollerMotionTest, RangesKeepTheContentOverTheWindowAndOvershootByTheSmallerSize) {
    struct Case {
        engine::Rect window;
        engine::Rect content;
        ScrollAxisMode x;
        ScrollAxisMode y;
        engine::Rect range;
        engine::Rect extra;
    };
    const Case cases[] = {
        // Wider content: x from window.xMax - content.xMax to window.x - content.x; y content equals window.
        {{0, 0, 4, 2}, {0, 0, 20, 2}, ScrollAxisMode::Free, ScrollAxisMode::Free, {-16, 0, 16, 0}, {-20, -2, 24, 4}},
        // Narrower content: x keeps the left edges together, y the top edges.
        {{0, 0, 4, 2}, {1, -1, 2, 1}, ScrollAxisMode::Free, ScrollAxisMode::Free, {-1, 2, 0, 0}, {-3, 1, 4, 2}},
        // A locked axis neither moves nor overshoots.
        {{0, 0, 4, 2}, {0, -8, 4, 10}, ScrollAxisMode::Locked, ScrollAxisMode::Snap, {0, 0, 0, 8}, {0, -2, 0, 12}},
    };
    for (const Case& c : cases) {
        ScrollerSettings s;
        s.xDragSets = c.x;
        s.yDragSets = c.y;
        ScrollerMotion m;
        m.scrollArea = c.window;
        m.totalArea = c.content;
        m.offset = {100, 100};
        m.UpdateOffsetRect(s);
        EXPECT_EQ(m.offsetRect, c.range);
        EXPECT_EQ(m.offsetRectExtra, c.extra);
        EXPECT_EQ(m.scrollX, c.x != ScrollAxisMode::Locked);
        // The offset was brought into the overshoot range on the scrolling axes only.
        EXPECT_EQ(m.offset.x, c.x == ScrollAxisMode::Locked ? 100.0f : c.extra.XMax());
    }
}

TEST(ScrollerMotionTest, SnapIndicesRoundHalfWayDownAndStayInTheirInterval) {
    struct Case {
        float offset;
        std::int32_t index;
    };
    const Case cases[] = {
        {0.0f, 0}, {-1.9f, 0}, {-2.0f, -1}, {-2.1f, -1},  // -0.5 pages: half-way goes to the lower index, -1
        {-6.0f, -2}, {-5.9f, -1}, {-15.0f, -4}, {-40.0f, -4}, {9.0f, 0},  // beyond the last page: the last
    };
    for (const Case& c : cases) {
        ScrollerSettings s;
        ScrollerMotion m = Pager(s);
        m.offset = {c.offset, 0};
        m.UpdateSnapData(s);
        EXPECT_EQ(m.snapIndexX, c.index) << c.offset;
        EXPECT_FLOAT_EQ(m.snapTargets.x, 4.0f * static_cast<float>(c.index));
    }
    ScrollerSettings s;
    ScrollerMotion m = Pager(s);
    m.offset = {-8.0f, 0};
    EXPECT_TRUE(m.UpdateSnapData(s).x);
    EXPECT_FALSE(m.UpdateSnapData(s).x);  // no change the second time
    // An ease keeps its chosen index while the offset passes others.
    m.EaseToSnap(s, ScrollerMotion::Axis::X, 9);
    EXPECT_EQ(m.snapIndexX, 0);
    m.offset = {-12.0f, 0};
    m.UpdateSnapData(s);
    EXPECT_EQ(m.snapIndexX, 0);
    // A jump clamps too.
    m.SetSnap(s, ScrollerMotion::Axis::X, -7, true);
    EXPECT_EQ(m.snapIndexX, -4);
    EXPECT_FLOAT_EQ(m.offset.x, -16.0f);
    EXPECT_FALSE(m.easingX);
}

TEST(ScrollerMotionTest, TheGlideDecaysByTheDampingPerSecondAndStopsBelowItsSpeed) {
    ScrollerSettings s;
    s.xDragSets = ScrollAxisMode::Free;
    s.yDragSets = ScrollAxisMode::Locked;
    ScrollerMotion m;
    m.scrollArea = {0, 0, 4, 2};
    m.totalArea = {0, 0, 200, 2};
    m.damping = 0.6f;
    m.ResetSprings(s);
    m.UpdateOffsetRect(s);
    m.offset = {-50, 0};
    m.velocity = {-10, 0};
    float x = -50.0f;
    float v = -10.0f;
    const float dt = 1.0f / 60.0f;
    int frames = 0;
    while (v != 0.0f && frames < 1000) {
        m.Step(s, false, true, dt);
        x += v * dt;
        v *= std::pow(0.4f, dt);
        if (v * v <= 0.16f) {
            v = 0.0f;
        }
        ASSERT_NEAR(m.offset.x, x, kEps) << "frame " << frames;
        ASSERT_NEAR(m.velocity.x, v, kEps) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(m.velocity.x, 0.0f);
    EXPECT_GT(frames, 100);  // it glided for more than a second and a half before stopping
}

TEST(ScrollerMotionTest, SpringsWorkInSubStepsOfAFrameCappedAtFortyMilliseconds) {
    ScrollerSettings s;
    s.xDragSets = ScrollAxisMode::Free;
    s.yDragSets = ScrollAxisMode::Locked;
    ScrollerMotion m;
    m.scrollArea = {0, 0, 4, 2};
    m.totalArea = {0, 0, 20, 2};
    m.ResetSprings(s);
    m.UpdateOffsetRect(s);
    m.offset = {2, 0};  // 2 past the range's end at 0
    // A stall of a second counts as 0.04 s: two sub-steps of the spring, and no jump of the content.
    m.Step(s, false, true, 1.0f);
    const float v1 = -2.0f * 50.0f * 0.02f;  // force -100 for 0.02 s, not moving yet
    const float f2 = -2.0f * 50.0f - v1 * 15.0f;  // moving back: damped by the rebound
    EXPECT_NEAR(m.velocity.x, v1 + f2 * 0.02f, kEps);
    EXPECT_NEAR(m.prevSpringForce.x, f2, kEps);
    EXPECT_FLOAT_EQ(m.offset.x, 2.0f);  // the sub-steps change only the velocity
    // Held, or without content, no spring acts.
    ScrollerMotion held = m;
    held.Step(s, true, true, 0.02f);
    EXPECT_NEAR(held.velocity.x, m.velocity.x * std::pow(0.4f, 0.02f), kEps);
    ScrollerMotion empty = m;
    empty.Step(s, false, false, 0.02f);
    EXPECT_NEAR(empty.velocity.x, m.velocity.x * std::pow(0.4f, 0.02f), kEps);
}

TEST(ScrollerMotionTest, AfterADragTheSpringsGrowBackOverTheDampTime) {
    ScrollerSettings s;
    ScrollerMotion m = Pager(s);
    m.ZeroSprings();
    m.offset = {-2.8f, 0};  // 0.7 pages: page 1 is the nearest
    float k = 0.0f;
    float kVel = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        m.Step(s, false, true, 0.02f);
        k = XOL::Math::XOLMath::SmoothDamp(k, 50.0f, kVel, 0.4f, 50.0f / 0.4f, 0.02f);
        EXPECT_NEAR(m.activeSpringK, k, kEps);
    }
    EXPECT_GT(m.activeSpringK, 0.0f);
    EXPECT_LT(m.activeSpringK, 25.0f);
    for (int frame = 0; frame < 600; ++frame) {
        m.Step(s, false, true, 1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(m.activeSpringK, 50.0f);
    EXPECT_EQ(m.snapIndexX, -1);
    EXPECT_FLOAT_EQ(m.offset.x, -4.0f);  // on the page exactly
    EXPECT_EQ(m.velocity.x, 0.0f);
}

TEST(ScrollerMotionTest, AVelocityIsHeldToTheMaximumSpeedOnEachAxis) {
    ScrollerMotion m;
    m.SetVelocity({100, -100}, 32.0f);
    EXPECT_EQ(m.velocity, (engine::Vector2{32, -32}));
    m.SetVelocity({3, -4}, 32.0f);
    EXPECT_EQ(m.velocity, (engine::Vector2{3, -4}));
}

TEST(ScrollerMotionTest, ASnapAxisWithoutASnapStepKeepsToItsRangeLikeAFreeOne) {
    ScrollerSettings s;
    s.xDragSets = ScrollAxisMode::Snap;
    s.yDragSets = ScrollAxisMode::Locked;
    ScrollerMotion m;
    m.scrollArea = {0, 0, 4, 2};
    m.totalArea = {0, 0, 20, 2};
    m.ResetSprings(s);
    m.UpdateOffsetRect(s);
    m.offset = {-7.3f, 0};
    for (int frame = 0; frame < 120; ++frame) {
        m.Step(s, false, true, 1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(m.offset.x, -7.3f);  // inside the range nothing pulls it
}

}  // namespace
