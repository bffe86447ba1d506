#include "ui/framework/overlays/Scroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/Overlay.h"

namespace {

using XOL::UI::Button;
using XOL::UI::Overlay;
using XOL::UI::Scroller;

// A window of 200 x 100 px at (0, 0) onto a column of content 400 px tall: y may go from -300 to 0 and
// overshoot by 100 either way; x does not move.
class ScrollerTest : public OverlayFixture {
protected:
    void SetUp() override {
        StartManager();
        batch = manager->RegisterBatch(Picture("List"));
        ASSERT_NE(batch, nullptr);
        scroller = &manager->AddScroller(std::make_shared<Scroller>("list", engine::Rect{0, 0, 200, 100}));
        scroller->AddElement("column", std::make_unique<Overlay>(*batch, engine::Rect{0, 0, 200, 400},
                                                                 engine::Rect{0, 0, 8, 8}));
        Step();
    }

    /// A drag upwards by `pixels` in steps of 10 px a frame, then a release, all at x = 50.
    void DragUp(float pixels) {
        float y = 70.0f;
        Down({50, y});
        Step();
        for (float moved = 0.0f; moved < pixels; moved += 10.0f) {
            y -= 10.0f;
            Move({50, y});
            Step();
        }
        Up({50, y});
        Step();
    }

    OverlaysBatch* batch = nullptr;
    Scroller* scroller = nullptr;
};

TEST_F(ScrollerTest, TheRangeFollowsTheWindowAndTheContent) {
    EXPECT_EQ(scroller->OffsetRect(), (engine::Rect{0, -300, 0, 300}));
    // Both axes scroll, so both may overshoot by the smaller of the window's and the content's size.
    EXPECT_EQ(scroller->OffsetRectExtra(), (engine::Rect{-200, -400, 400, 500}));
    // Content narrower than the window stays on the window's near edge.
    Scroller small("small", {0, 0, 200, 100});
    small.AddElement("one", std::make_unique<Overlay>(*batch, engine::Rect{20, 10, 50, 50}, engine::Rect{0, 0, 1, 1}));
    EXPECT_EQ(small.OffsetRect(), (engine::Rect{-20, -10, 0, 0}));
}

TEST_F(ScrollerTest, ADragMovesTheContentAndTheClipLayerWithTheFinger) {
    Down({50, 80});
    Step();
    EXPECT_TRUE(scroller->IsDragging());
    Move({50, 50});
    Step();
    EXPECT_EQ(scroller->Offset(), (engine::Vector2{0, -30}));
    // The clip layer follows at the start of the next frame's pass (a held finger only stops the fling).
    Step();
    EXPECT_EQ(layer->GetScissorRectOffset("list"), (engine::Vector2{0, -30}));
    const auto* clip = CameraRecord("__SR_list");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->items.size(), 1u);
    EXPECT_NEAR(clip->items[0].screenRect.YMax(), 640.0f + 30.0f, 0.01f);  // the column's top, 30 px higher
    EXPECT_EQ(clip->pixelRect, (engine::Rect{0, 540, 200, 100}));       // the window stays
}

TEST_F(ScrollerTest, AReleaseFlingsAtTheLastMovementOverTheStepClampedAndDamped) {
    DragUp(30.0f);  // the last movement is 10 px in 1/60 s: 600 px/s
    const engine::Vector2 offsetAtRelease = scroller->Offset();
    const float v0 = scroller->OffsetVelocity().y;
    EXPECT_FALSE(scroller->IsDragging());
    EXPECT_NEAR(v0, -600.0f, 0.01f);  // set after this frame's motion step
    Step();
    EXPECT_LT(scroller->Offset().y, offsetAtRelease.y);
    EXPECT_NEAR(scroller->OffsetVelocity().y, v0 * std::pow(0.2f, 1.0f / 60.0f), 0.5f);
    for (int i = 0; i < 600; ++i) {
        Step();
    }
    // At rest on the range's end it overshot (the spring comes back without passing it).
    EXPECT_LT(scroller->OffsetVelocity().Magnitude(), 0.01f);
    EXPECT_NEAR(scroller->Offset().y, -300.0f, 0.01f);
    EXPECT_EQ(scroller->PixelOffset().y, -300.0f);

    // A faster flick is held to 1000 px/s.
    scroller->SetOffset({0, -150});
    Down({50, 80});
    Step();
    Move({50, 40});
    Step();
    Up({50, 40});
    Step();
    EXPECT_GE(scroller->OffsetVelocity().y, -1000.0f);
    EXPECT_LT(scroller->OffsetVelocity().y, -900.0f);
}

TEST_F(ScrollerTest, ContentPulledPastItsRangeSpringsBack) {
    scroller->SetOffset({0, 80});  // 80 px below its top position
    Step();
    EXPECT_FLOAT_EQ(scroller->PrevSpringForce().y, -50.0f * 80.0f);  // no damping before it moves
    EXPECT_NEAR(scroller->OffsetVelocity().y, -50.0f * 80.0f / 60.0f, 0.01f);
    Step();
    EXPECT_LT(scroller->Offset().y, 80.0f);
    for (int i = 0; i < 600; ++i) {
        Step();
        ASSERT_GE(scroller->Offset().y, -0.01f) << "the spring is damped: it does not swing past the range";
    }
    EXPECT_NEAR(scroller->Offset().y, 0.0f, 0.01f);
    EXPECT_LT(scroller->OffsetVelocity().Magnitude(), 0.01f);
}

TEST_F(ScrollerTest, AReleaseOnAStoppedScreenClockDoesNotFling) {
    manager->TimeSource()->Pause();  // its step is 0 from now on
    DragUp(30.0f);
    EXPECT_EQ(scroller->OffsetVelocity(), (engine::Vector2{}));
    EXPECT_FALSE(std::isnan(scroller->Offset().y));
    EXPECT_FALSE(scroller->IsDragging());
}

TEST_F(ScrollerTest, ADragCancelsThePressOfAButtonInTheContentAndScrolledOutButtonsCannotBePressed) {
    std::vector<std::string> events;
    Button::Elements elements;
    elements[0] = std::make_shared<Overlay>(*batch, engine::Rect{0, 40, 200, 40}, engine::Rect{0, 0, 8, 8});
    auto row = std::make_shared<Button>(std::move(elements), engine::Rect{0, 40, 200, 40});
    row->onPressed = [&events](Button&) { events.emplace_back("pressed"); };
    row->onRelease = [&events](Button&) { events.emplace_back("release"); };
    row->onReleaseOutside = [&events](Button&) { events.emplace_back("releaseOutside"); };
    manager->AddButton(row);
    scroller->AddButton("row", row);

    DragUp(20.0f);  // 20 px: past the 10 px that make it a drag
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "releaseOutside"}));
    EXPECT_EQ(row->State(), Button::StateType::Normal);

    // Scrolled up by 90 px the row (40..80 in the content) lies above the window: a tap where it shows
    // through nothing presses nothing.
    events.clear();
    scroller->SetOffset({0, -90});
    scroller->SetOffsetVelocity({});
    Step();
    EXPECT_TRUE(row->Clipped());
    Tap({50, 5});
    EXPECT_TRUE(events.empty());
}

}  // namespace
