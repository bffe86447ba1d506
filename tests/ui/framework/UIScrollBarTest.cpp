/*
 * Checks that a scroll bar and its scroller stay in step in both directions: setting the offset
 * moves the bar, and dragging the bar changes the offset. The fixture wakes both together under
 * one holder and runs a frame, so each test starts from a laid-out bar. The last test covers the
 * scroller's mapping between offset and position when there is no content.
 */
#include "ui/framework/UIScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIScroller.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"

namespace {

constexpr float kEps = 1e-4f;

// Screen (480, 320) is world (0, 0), 100 px a unit.
engine::Vector2 Screen(float worldX, float worldY) { return {480.0f + worldX * 100.0f, 320.0f + worldY * 100.0f}; }

// A scroller at world (-2, -1) with a window of 4 x 2 onto content 20 wide (x from -16 to 0), and a bar
// 0.2 high under it.
class UIScrollBarTest : public uitest::UITestWorld {
protected:
    UIScrollBarTest() {
        // Nothing under the inactive holder wakes until the bar has its scroller and both are
        // configured.
        engine::Object& holder = world.CreateObject("Holder");
        holder.SetActive(false);
        engine::Object& list = world.CreateObject("List", &holder);
        list.GetTransform().SetPosition({-2.0f, -1.0f, 0.0f});
        list.AddComponent<engine::BoxCollider2D>();
        scroller = &list.AddComponent<UIScroller>();
        scroller->xDragSets = UIScroller::DragActions::Free;
        scroller->yDragSets = UIScroller::DragActions::Locked;
        scroller->SetScrollArea({0, 0, 4, 2});
        engine::Object& content = world.CreateObject("content", &list);
        // 200 x 20 pixels at 10 per unit make content of 20 x 2 units, five windows wide.
        content.AddComponent<engine::SpriteRenderer>(engine::Sprite::FromTexture(
            engine::TextureGenerator::Solid(200, 20, engine::Color::Gray()), {0, 0}, 10.0f));

        // The bar is a sibling of the list, not part of its content, so scrolling does not carry
        // it along.
        engine::Object& barObject = world.CreateObject("Bar", &holder);
        barObject.SetLayer(engine::PhysicsLayers::kUI);
        UINineSlice& slice = barObject.AddComponent<UINineSlice>();
        slice.sprite = engine::Sprite::FromTexture(engine::TextureGenerator::Solid(16, 16, engine::Color::White()),
                                                   {0, 0}, 100.0f);
        slice.coreRect = {4, 4, 8, 8};
        slice.height = 0.2f;
        bar = &barObject.AddComponent<UIScrollBar>();
        bar->scroller = scroller->HandleAs<UIScroller>();
        // Below the 0.8 units the content's share gives, so this minimum does not affect the
        // expected widths.
        bar->minWidth = 0.5f;
        bar->draggable = true;
        holder.SetActive(true);
        Step();
    }

    void Step() { world.Step(1.0 / 60.0); }

    UIScroller* scroller = nullptr;
    UIScrollBar* bar = nullptr;
};

TEST_F(UIScrollBarTest, TheBarIsTheVisibleShareLongAndSitsWhereTheOffsetIs) {
    UINineSlice* slice = bar->Bar();
    ASSERT_NE(slice, nullptr);
    // The window is 4 units long and shows 4 of 20 units, so the bar is 0.8 long.
    EXPECT_NEAR(slice->width, 4.0f * 4.0f / 20.0f, kEps);
    EXPECT_EQ(bar->InputLayer(), scroller->inputLayer + 2);
    struct Case {
        float offset;
        float barX;  // the bar's centre, world x
    };
    // At the range's end (0) the content's start shows and the bar is on the left; at its start (-16), right.
    for (const Case c : {Case{0.0f, -1.6f}, Case{-8.0f, 0.0f}, Case{-16.0f, 1.6f}}) {
        // The bar travels 4 - 0.8 = 3.2 units while the offset covers 16. At -8, half the range,
        // its left edge is at -2 + 1.6 = -0.4 and its centre at 0.
        scroller->SetOffset({c.offset, 0});
        // With two frames the check does not depend on whether the bar or the scroller updates
        // first.
        Step();
        Step();
        EXPECT_NEAR(bar->GetTransform().Position().x, c.barX, kEps) << c.offset;
        EXPECT_NEAR(bar->GetTransform().Position().y, -1.0f, kEps);
    }
    // The bar's button collider covers the bar.
    const auto* box = bar->GetObject().GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->Size().x, 0.8f, kEps);
    // The bar's object sits at the middle of its bottom edge, so the collider is centred in x and
    // raised by half the height of 0.2.
    EXPECT_NEAR(box->Offset().x, 0.0f, kEps);
    EXPECT_NEAR(box->Offset().y, 0.1f, kEps);
}

TEST_F(UIScrollBarTest, DraggingTheBarScrollsTheContent) {
    Step();
    const engine::Vector3 start = bar->GetTransform().Position();  // (-1.6, -1)
    // Half the bar's height above its origin, so the touch lands in the middle of the bar.
    engine::Vector2 finger = Screen(start.x, start.y + 0.1f);
    world.GetInput().TouchDown(0, finger);
    Step();
    // The touch alone starts the drag, before any movement, so the whole move that follows counts.
    ASSERT_TRUE(bar->IsDragging());
    finger.x += 100.0f;  // one unit to the right
    world.GetInput().TouchMove(0, finger);
    Step();
    // The bar follows the finger one to one, while the content moves 16 / 3.2 = 5 units for each
    // unit of the bar, which puts the offset at -5.
    EXPECT_NEAR(bar->GetTransform().Position().x, start.x + 1.0f, kEps);
    // The bar's left edge went from the area's start (local 0) to 1 of its 3.2 units of travel.
    EXPECT_NEAR(scroller->Offset().x, -16.0f * (1.0f / 3.2f), 1e-3f);
    world.GetInput().TouchUp(0, finger);
    Step();
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(UIScrollBarTest, EmptyContentMapsToTheAreasStartWithoutDividingByNothing) {
    // An empty area leaves no range to scroll through, so a share of that range would be zero
    // divided by zero.
    scroller->SetTotalArea(engine::Rect{0, 0, 0, 0});
    const engine::Vector3 p = scroller->GetScrollerX();
    EXPECT_FALSE(std::isnan(p.x));
    EXPECT_NEAR(p.x, -2.0f, kEps);
    // The opposite mapping, from a position back to an offset, has to cope with the empty range
    // too.
    EXPECT_FALSE(std::isnan(scroller->GetOffsetXFromPosition({0, 0, 0})));
    EXPECT_FALSE(std::isnan(scroller->GetScrollerY().y));
}

}  // namespace
