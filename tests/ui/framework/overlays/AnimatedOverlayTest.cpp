/*
 * Checks how an animated overlay turns elapsed time into frames of a picture strip. The fixture
 * registers a batch with the manager and gives the overlay one four-frame animation on it. Two
 * tests call Update by hand to follow looping, delay, finishing and callbacks; the last hands the
 * overlay to the manager and lets the world's steps drive it.
 */
#include "ui/framework/overlays/AnimatedOverlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/framework/overlays/OverlayFixture.h"

namespace {

using XOL::UI::AnimatedOverlay;

class AnimatedOverlayTest : public OverlayFixture {
protected:
    void SetUp() override {
        StartManager();
        batch = manager->RegisterBatch(Picture("Fx"));
        ASSERT_NE(batch, nullptr);
        anim = std::make_unique<AnimatedOverlay>(*batch, engine::Rect{0, 0, 10, 10}, engine::Rect{});
        // The four 8 by 8 frames lie side by side, so frame n shows the image rectangle starting
        // at x = 8n, and frame 2 starts at 16.
        anim->Animations().push_back({"spin", batch->HandleAs<OverlaysBatch>(),
                                      {{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 8, 8}, {24, 0, 8, 8}}});
        anim->SetPlayTime(0.4f);  // 0.1 s a frame
    }
    OverlaysBatch* batch = nullptr;
    // Held by unique_ptr so that a test can move it into the manager; from then on that test uses
    // the reference it gets back.
    std::unique_ptr<AnimatedOverlay> anim;
};

TEST_F(AnimatedOverlayTest, FramesStepWithTimeAndALoopStartsOver) {
    ASSERT_FALSE(anim->PlayAnimation("missing", true, 0.0f));
    ASSERT_TRUE(anim->PlayAnimation("spin", true, 0.0f));
    EXPECT_EQ(anim->GetOverlay().ImageRect(), (engine::Rect{0, 0, 8, 8}));
    anim->Update(0.25f);
    EXPECT_EQ(anim->CurrentFrame(), 2);
    EXPECT_EQ(anim->GetOverlay().ImageRect(), (engine::Rect{16, 0, 8, 8}));
    anim->Update(0.2f);  // 0.45 s: past the last frame, round again
    EXPECT_EQ(anim->CurrentFrame(), 0);
    EXPECT_FALSE(anim->IsFinished());
}

TEST_F(AnimatedOverlayTest, AnAnimationWithoutLoopStopsOnItsLastFrameAfterItsDelay) {
    int finished = 0;
    int updates = 0;
    anim->SetOnUpdate([&updates](AnimatedOverlay&) { ++updates; });
    ASSERT_TRUE(anim->PlayAnimation("spin", false, 0.2f, [&finished](AnimatedOverlay&) { ++finished; }));
    anim->Update(0.15f);
    EXPECT_EQ(anim->CurrentFrame(), 0);  // still waiting
    anim->Update(0.15f);                 // 0.1 s of it plays
    EXPECT_EQ(anim->CurrentFrame(), 1);
    anim->Update(1.0f);
    EXPECT_EQ(anim->CurrentFrame(), 3);
    EXPECT_TRUE(anim->IsFinished());
    // A step after the end is ignored: neither callback runs again. The two counted updates are
    // the one that reached frame 1 and the one that finished.
    anim->Update(1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(updates, 2);  // only steps that played call back
    anim->Stop();
    EXPECT_EQ(anim->CurrentFrame(), 0);
    EXPECT_TRUE(anim->IsPaused());
}

TEST_F(AnimatedOverlayTest, TheManagerStepsRegisteredOverlaysOnTheScreenClock) {
    auto& registered = manager->AddAnimatedOverlay(std::move(anim));
    ASSERT_TRUE(registered.PlayAnimation("spin", true, 0.0f));
    // Nothing calls Update here, so only the manager can advance the frame. After 0.15 s at 0.1 s
    // a frame the time stands midway through frame 1, well clear of rounding at a frame change.
    for (int i = 0; i < 9; ++i) {
        Step();  // 0.15 s
    }
    EXPECT_EQ(registered.CurrentFrame(), 1);
    manager->DestroyAnimatedOverlay(registered);
}

}  // namespace
