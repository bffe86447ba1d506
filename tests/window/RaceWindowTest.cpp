#include <gtest/gtest.h>

#include "tests/window/WindowPixels.h"

#include "content/GameScenes.h"
#include "race/KorvaneGameplay.h"
#include "tests/support/data/SimulatedProcessFixture.h"

#include "data/PlayerPersistentData.h"

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/RenderDevice.h"
#include "engine/Transform.h"
#include "engine/Window.h"
#include "engine/World.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

// The race as a player sees it: the game's own scenes in a real window, 30 s into the first run with the
// chase camera on its default view. The screenshot is kept
// with the window tests' other pictures.
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotDir;


class RaceWindowTest : public SimulatedProcessFixture {
protected:
    RaceWindowTest() : SimulatedProcessFixture("korvane-race-window-") { PlayerPersistentData::ResetInstance(); }
    ~RaceWindowTest() override { PlayerPersistentData::ResetInstance(); }
};

TEST_F(RaceWindowTest, ThirtySecondsIntoTheRaceTheCarLeadsDownTheRoad) {
    engine::WindowSettings settings;
    settings.title = "Korvane race test";
    settings.width = 1280;
    settings.height = 800;
    settings.vsync = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    std::optional<engine::Image> shot;
    engine::Vector3 carOnScreen{};
    {
        engine::World world;
        world.GetTime().UseManualSource();
        content::GameScenes::Register(world);
        world.LoadScene(content::GameScenes::kFirstScene);
        float racing = 0.0f;
        bool attached = false;
        for (int frame = 0; frame < 4000 && !shot; ++frame) {
            // The first 29.5 s run headless (nothing drawn); the window shows the last half second.
            if (!attached && racing >= 29.5f) {
                window->Attach(world);
                attached = true;
            }
            const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
            if (gameplay != nullptr && gameplay->Gameplaystarted()) {
                racing += 1.0f / 60.0f;
            }
            const bool take = racing >= 30.0f;
            engine::RenderDevice& device = world.Service<engine::RenderDevice>();
            if (take) {
                device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
                device.RequestScreenshot(ScreenshotDir() / "race_30s.png");
            }
            if (attached) {
                window->PumpEvents(world);
            }
            world.Step(1.0 / 60.0);
            if (attached) {
                window->Present();
            }
            if (take && gameplay != nullptr && gameplay->PlayerObject() != nullptr && engine::Camera::Main() != nullptr) {
                carOnScreen = engine::Camera::Main()->WorldToScreenPoint(gameplay->PlayerObject()->GetTransform().Position());
            }
        }
    }
    ASSERT_TRUE(shot.has_value()) << "the race never reached 30 s";
    const int w = shot->Width();
    const int h = shot->Height();
    // Seen from behind, in the middle and below the middle of the picture (at top speed the view pulls back,
    // which lifts the car toward the middle).
    EXPECT_NEAR(carOnScreen.x, w * 0.5f, w * 0.08f);
    EXPECT_GT(carOnScreen.y, h * 0.05f);
    EXPECT_LT(carOnScreen.y, h * 0.5f);
    // Ahead of the car the road runs on to the top of the picture: asphalt grey down its middle.
    for (const float height : {0.75f, 0.97f}) {
        const Rgb road = PixelAt(*shot, w / 2, static_cast<int>(h * height));
        EXPECT_LT(std::abs(road.r - road.b), 30) << height << ": " << road.r << " " << road.g << " " << road.b;
        EXPECT_LT(road.r, 150);
        EXPECT_GT(road.r, 50);
    }
}

}  // namespace
