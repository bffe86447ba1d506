#include <gtest/gtest.h>

#include "tests/support/content/PlayTapper.h"
#include "tests/window/WindowPixels.h"

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "ui/framework/UIManager.h"
#include "vehicles/PlayerAutopilot.h"

#include "core/TimeManager.h"
#include "data/PlayerPersistentData.h"

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"

#include <memory>
#include <optional>
#include <string>

// The first run's tutorial as a player sees it: on a fresh save the game's own scenes in a real window, driven
// by the autoplay driver until the first step's popup has brought the race to a halt; the popup is
// photographed and kept with the window tests' other pictures.
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotDir;

class TutorialWindowTest : public SimulatedProcessFixture {
protected:
    TutorialWindowTest() : SimulatedProcessFixture("korvane-tutorial-window-") { PlayerPersistentData::ResetInstance(); }
    ~TutorialWindowTest() override { PlayerPersistentData::ResetInstance(); }
};

TEST_F(TutorialWindowTest, TheFirstStepsPopupStandsOverTheHaltedRace) {
    engine::WindowSettings settings;
    settings.title = "Korvane tutorial test";
    settings.width = 960;
    settings.height = 640;
    settings.vsync = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    std::optional<engine::Image> shot;
    std::string title;
    {
        engine::World world;
        world.GetTime().UseManualSource();
        content::GameScenes::Register(world);
        world.LoadScene(content::GameScenes::kFirstScene);
        engine::Object& driver = world.CreateObject("Autopilot");
        world.KeepAcrossLoads(driver);
        driver.AddComponent<PlayerAutopilot>();
        driver.AddComponent<PlayTapper>();  // the run starts through the start page's Play
        bool attached = false;
        for (int frame = 0; frame < 3000 && !shot; ++frame) {
            const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
            const TimeManager* time = TimeManager::Instance();
            if (!attached && tutorial != nullptr && tutorial->TutorialActive() && KorvaneGameplay::Instance() != nullptr &&
                KorvaneGameplay::Instance()->PlayerObject() != nullptr) {
                window->Attach(world);
                attached = true;
            }
            // Halted behind the popup, a moment before it may be dismissed.
            const bool take = attached && tutorial->IsTutorialOnScreen() && time != nullptr &&
                              time->MasterSource()->IsPaused() && !tutorial->CanBeSkipped();
            engine::RenderDevice& device = world.Service<engine::RenderDevice>();
            if (take) {
                device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
                device.RequestScreenshot(ScreenshotDir() / "tutorial_first_step.png");
                title = UIManager::Get() != nullptr ? UIManager::Get()->ActivePageName() : "";
            }
            if (attached) {
                window->PumpEvents(world);
            }
            world.Step(1.0 / 60.0);
            if (attached) {
                window->Present();
            }
        }
    }
    ASSERT_TRUE(shot.has_value()) << "no tutorial popup halted the race";
    EXPECT_EQ(title, "IngamePage");
    // The popup's panel across the upper middle of the screen: mostly its blue, with its white text on it;
    // the halted road below it is grey.
    const int w = shot->Width();
    const int h = shot->Height();
    int samples = 0;
    int panel = 0;
    int text = 0;
    for (int x = w / 4; x < w * 3 / 4; x += 2) {
        for (int y = h * 6 / 10; y < h * 9 / 10; y += 2) {  // rows from the bottom
            const Rgb c = PixelAt(*shot, x, y);
            ++samples;
            panel += (c.b > c.r + 25 && c.b > 60) ? 1 : 0;
            text += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
        }
    }
    EXPECT_GT(panel, samples / 2) << "the popup's panel is drawn";
    EXPECT_GT(text, 50) << "with its text";
}

}  // namespace
