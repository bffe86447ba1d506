#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"
#include "tests/window/WindowPixels.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"

#include "data/PlayerPersistentData.h"

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

// The game itself in a window: the level-up that the player's record asks for shows its popup over the
// main scene's camera, with its title and button drawn by the UI camera, and the game behind it dimmed.
namespace {

using window_test::GameSceneWindow;
using window_test::MeanBrightness;

class LevelUpWindowTest : public GameSceneWindow {
protected:
    LevelUpWindowTest() : GameSceneWindow("korvane-levelup-") {}
};

TEST_F(LevelUpWindowTest, TheLevelUpPopupShowsOverTheDimmedGame) {
    if (!OpenGame("Korvane level up", 960, 640, true)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    Frames(10);
    // Beside the popup's panel (which spans x 210 to 750), the game as it is drawn before the popup.
    const engine::Image before = Grab();
    ASSERT_FALSE(before.IsEmpty());
    const float gameBefore = MeanBrightness(before, 0, 0, 180, 640);

    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.UpdateExperiencePoints(record.NextExperienceLevelThreshold(), true);
    Frames(2);
    engine::RenderDevice& device = world->Service<engine::RenderDevice>();
    const engine::RenderDevice::DrawRecord* dim = device.FindDrawn("bg_black_gradient", "uiCamera_UIManager");
    ASSERT_NE(dim, nullptr) << "the backdrop is drawn from the popup's first frames";
    EXPECT_LT(dim->color.a, 1.0f) << "fading in";
    Frames(16);  // the fade is over; the fireworks have not begun
    const engine::Image dimmed = Grab();
    dim = device.FindDrawn("bg_black_gradient", "uiCamera_UIManager");
    ASSERT_NE(dim, nullptr);
    EXPECT_FLOAT_EQ(dim->color.a, 1.0f);
    EXPECT_LT(MeanBrightness(dimmed, 0, 0, 180, 640), gameBefore * 0.6f) << "the game behind the popup is dimmed";

    Frames(30);  // the fireworks burst over it
    const engine::Image shot = Shoot("level_up_960x640.png");
    ASSERT_FALSE(shot.IsEmpty());
    ASSERT_NE(UIManager::Get()->FrontPopup(), nullptr);
    EXPECT_EQ(UIManager::Get()->FrontPopup()->GetObject().Name(), "RankFeedbackPopup");
    const engine::RenderDevice::DrawRecord* title = device.FindDrawn("greatText_text", "uiCamera_UIManager");
    ASSERT_NE(title, nullptr);
    // Centred across the screen, in the upper half.
    EXPECT_NEAR(title->screenRect.Center().x, 480.0f, 2.0f);
    EXPECT_GT(title->screenRect.Center().y, 320.0f);
    EXPECT_NE(device.FindDrawn("label_text", "uiCamera_UIManager"), nullptr);
    EXPECT_EQ(device.FindDrawn("greatText_text", "MainCamera"), nullptr);  // the game's camera leaves the UI alone

    // Beside the reward, the panel's dark navy.
    const window_test::Rgb panel = window_test::PixelAt(shot, 270, 300);
    EXPECT_LT(panel.r, 70);
    EXPECT_GT(panel.b, panel.r);
}

}  // namespace
