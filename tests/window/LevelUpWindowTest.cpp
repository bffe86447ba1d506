#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "content/GameScenes.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"

#include "data/PlayerPersistentData.h"
#include "engine/Image.h"
#include "engine/RenderDevice.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "data/EncryptedPlayerPrefs.h"

// The game itself in a window: the level-up that the player's record asks for shows its popup over the
// main scene's camera, with its title and button drawn by the UI camera.
namespace {

class LevelUpWindowTest : public SimulatedProcessFixture {
protected:
    LevelUpWindowTest() : SimulatedProcessFixture("korvane-levelup-") { PlayerPersistentData::ResetInstance(); }
    ~LevelUpWindowTest() override {
        world.reset();
        window.reset();
        PlayerPersistentData::ResetInstance();
    }

    void Frame() {
        window->PumpEvents(*world);
        world->Step();
        window->Present();
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;
};

TEST_F(LevelUpWindowTest, TheLevelUpPopupShowsOverTheGame) {
    engine::WindowSettings settings;
    settings.title = "Korvane level up";
    settings.width = 960;
    settings.height = 640;
    settings.vsync = false;
    window = engine::Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    world = std::make_unique<engine::World>();
    world->GetTime().UseManualSource();
    window->Attach(*world);
    content::GameScenes::Register(*world);
    EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
    world->LoadScene(content::GameScenes::kFirstScene);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.UpdateExperiencePoints(record.NextExperienceLevelThreshold(), true);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    engine::RenderDevice& device = world->Service<engine::RenderDevice>();
    engine::Image shot;
    device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
    const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
    const std::filesystem::path folder = dir != nullptr ? dir : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
    device.RequestScreenshot(folder / "level_up_960x640.png");
    Frame();
    ASSERT_FALSE(shot.IsEmpty());

    ASSERT_NE(UIManager::Instance()->FrontPopup(), nullptr);
    EXPECT_EQ(UIManager::Instance()->FrontPopup()->GetObject().Name(), "RankFeedbackPopup");
    const engine::RenderDevice::DrawRecord* title = device.FindDrawn("greatText_text", "uiCamera_UIManager");
    ASSERT_NE(title, nullptr);
    // Centred across the screen, in the upper half.
    EXPECT_NEAR(title->screenRect.Center().x, 480.0f, 2.0f);
    EXPECT_GT(title->screenRect.Center().y, 320.0f);
    EXPECT_NE(device.FindDrawn("label_text", "uiCamera_UIManager"), nullptr);
    EXPECT_EQ(device.FindDrawn("greatText_text", "MainCamera"), nullptr);  // the game's camera leaves the UI alone

    // Beside the reward, the panel's dark navy.
    const auto pixels = shot.Pixels();
    const std::size_t at = (static_cast<std::size_t>(shot.Height() - 1 - 300) * static_cast<std::size_t>(shot.Width()) + 270u) * 4u;
    EXPECT_LT(pixels[at], 70);
    EXPECT_GT(pixels[at + 2], pixels[at]);
}

}  // namespace
