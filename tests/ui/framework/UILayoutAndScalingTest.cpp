/*
 * Checks where elements land and how they scale at different screen sizes, against numbers worked
 * out from a 960 x 640 design. Make builds an element at its authored position, Screen changes the
 * device's size and steps the world so that the layouts follow, and the tests read the transforms
 * back. The same elements go through the sizes one after another, so a layout that built on its
 * last result instead of its authored pivot would fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UILayoutAndScaling.h"

#include "engine/render/RenderDevice.h"

namespace {

using Layout = UILayoutAndScaling::LayoutType;
using Scaling = UILayoutAndScaling::ScalingType;

class UILayoutAndScalingTest : public uitest::UITestWorld {
protected:
    // The holder stays inactive until position and fields are set, because a layout is applied as
    // soon as it is enabled. Switched on earlier, the component would lay itself out with its
    // default settings.
    UILayoutAndScaling& Make(const std::string& name, engine::Vector3 at, Layout x, Layout y, Scaling s) {
        engine::Object& holder = world.CreateObject(name + "Holder");
        holder.SetActive(false);
        engine::Object& object = world.CreateObject(name, &holder);
        object.GetTransform().SetLocalPosition(at);
        UILayoutAndScaling& layout = object.AddComponent<UILayoutAndScaling>();
        layout.xLayout = x;
        layout.yLayout = y;
        layout.scalingType = s;
        holder.SetActive(true);
        return layout;
    }

    void Screen(int width, int height) {
        world.Service<engine::RenderDevice>().SetScreenSize(width, height);
        world.Step();
    }
};

TEST_F(UILayoutAndScalingTest, TheVerticalFactorIsAWholeQuotientOfAtLeastOne) {
    struct Case {
        float height;
        float a;
    };
    // 640 over the height, cut to a whole number and held at 1 or more: 640 / 321 is 1.99 and
    // gives 1, 640 / 200 is 3.2 and gives 3, 640 / 800 would give 0 and is raised to 1. A height
    // of 0 gives 1 as well.
    const Case cases[] = {{320.0f, 2.0f}, {321.0f, 1.0f}, {640.0f, 1.0f}, {800.0f, 1.0f},
                          {1280.0f, 1.0f}, {200.0f, 3.0f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIManager::VerticalFactor(640, c.height), c.a) << c.height;
    }
}

TEST_F(UILayoutAndScalingTest, ElementsFollowTheScreenAtEachSize) {
    UILayoutAndScaling& left = Make("Left", {-4.0f, 0.0f, 0.5f}, Layout::Outer, Layout::None, Scaling::None);
    UILayoutAndScaling& right = Make("Right", {4.0f, 0.0f, 0.5f}, Layout::Outer, Layout::None, Scaling::None);
    UILayoutAndScaling& spread = Make("Spread", {2.0f, 1.5f, 0.5f}, Layout::Inner, Layout::Inner, Scaling::None);
    UILayoutAndScaling& bottom = Make("Bottom", {0.0f, -3.0f, 0.5f}, Layout::None, Layout::Outer, Scaling::None);
    UILayoutAndScaling& pixel = Make("Pixel", {0.0f, 0.0f, 0.5f}, Layout::None, Layout::None, Scaling::KeepPixelSize);
    UILayoutAndScaling& screen = Make("Screen", {0.0f, 0.0f, 0.5f}, Layout::None, Layout::None, Scaling::KeepScreenSize);
    UILayoutAndScaling& wide = Make("Wide", {0.0f, 0.0f, 0.5f}, Layout::None, Layout::None, Scaling::Scale);
    UILayoutAndScaling& atMost = Make("AtMost", {0.0f, 0.0f, 0.5f}, Layout::None, Layout::None, Scaling::KeepScreenSizeMin);

    struct Case {
        int width;
        int height;
        // Outer keeps the distance to the edge: -4.0 lies 0.8 inside 4.8, and at 1280 x 640 the
        // edge moves to 4.8 * 4/3 = 6.4, giving -5.6. Inner keeps the proportion, 2.0 * 4/3.
        // Vertically the half height is divided by a: at 320 it is 1.6, and the bottom element
        // stays 0.2 inside it, at -1.4.
        float leftX, rightX, spreadX, spreadY, bottomY;
        // The pixel scale is a, and the screen scale is b, the screen's aspect over the design's
        // 1.5: 800 / 640 = 1.25 gives 5/6. The last is b held to at most 1, so it shrinks on
        // narrow screens but doesn't grow on wide ones.
        float pixelScale, screenScale, atMostScale;
    };
    // The design screen is 960 x 640: half a design width is 4.8 units, half its height 3.2.
    const Case cases[] = {
        {960, 640, -4.0f, 4.0f, 2.0f, 1.5f, -3.0f, 1.0f, 1.0f, 1.0f},
        {1280, 640, -5.6f, 5.6f, 2.0f * 4.0f / 3.0f, 1.5f, -3.0f, 1.0f, 4.0f / 3.0f, 1.0f},  // wider: b = 4/3
        {800, 640, -3.2f, 3.2f, 2.0f * 5.0f / 6.0f, 1.5f, -3.0f, 1.0f, 5.0f / 6.0f, 5.0f / 6.0f},
        {480, 320, -4.0f, 4.0f, 2.0f, 0.75f, -1.4f, 2.0f, 1.0f, 1.0f},  // half the height: a = 2
        {640, 320, -5.6f, 5.6f, 2.0f * 4.0f / 3.0f, 0.75f, -1.4f, 2.0f, 4.0f / 3.0f, 1.0f},
        {1200, 800, -4.0f, 4.0f, 2.0f, 1.5f, -3.0f, 1.0f, 1.0f, 1.0f},  // taller than the design: a = 1, not 0
        {1920, 1280, -4.0f, 4.0f, 2.0f, 1.5f, -3.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen(c.width, c.height);
        constexpr float e = 1e-4f;
        EXPECT_NEAR(left.GetTransform().Position().x, c.leftX, e);
        EXPECT_NEAR(right.GetTransform().Position().x, c.rightX, e);
        EXPECT_NEAR(spread.GetTransform().Position().x, c.spreadX, e);
        EXPECT_NEAR(spread.GetTransform().Position().y, c.spreadY, e);
        EXPECT_NEAR(bottom.GetTransform().Position().y, c.bottomY, e);
        EXPECT_NEAR(bottom.GetTransform().Position().x, 0.0f, e);
        EXPECT_NEAR(left.GetTransform().Position().z, 0.5f, e);
        EXPECT_NEAR(pixel.GetTransform().LocalScale().x, c.pixelScale, e);
        EXPECT_NEAR(screen.GetTransform().LocalScale().y, c.screenScale, e);
        // Scale stretches the width alone: x follows b while y stays 1.
        EXPECT_NEAR(wide.GetTransform().LocalScale().x, c.screenScale, e);
        EXPECT_NEAR(wide.GetTransform().LocalScale().y, 1.0f, e);
        EXPECT_NEAR(atMost.GetTransform().LocalScale().x, c.atMostScale, e);
        EXPECT_EQ(left.InitialPivot(), (engine::Vector3{-4.0f, 0.0f, 0.5f}));  // never drifts
    }
}

TEST_F(UILayoutAndScalingTest, AWindowOfNoAreaIsNotLaidOut) {
    // Set before the element is made, so that its first layout already uses the wide screen.
    Screen(1280, 640);
    UILayoutAndScaling& left = Make("Left", {-4.0f, 0.0f, 0.5f}, Layout::Outer, Layout::Outer, Scaling::KeepPixelSize);
    EXPECT_NEAR(left.GetTransform().Position().x, -5.6f, 1e-4f);  // laid out as it is enabled
    Screen(0, 0);
    const engine::Vector3 at = left.GetTransform().Position();
    // With both sides 0 the aspect would be 0 / 0, which is NaN in floating point and would stick
    // in the transform.
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y));
    EXPECT_NEAR(at.x, -4.0f, 1e-4f);  // reset, and left authored
    EXPECT_NEAR(left.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    // Back at the earlier size, the element returns to the same place, so the empty window left no
    // trace in its pivot.
    Screen(1280, 640);
    EXPECT_NEAR(left.GetTransform().Position().x, -5.6f, 1e-4f);
}

}  // namespace
