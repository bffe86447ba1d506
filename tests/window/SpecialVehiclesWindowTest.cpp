#include <gtest/gtest.h>


#include "tests/window/WindowPixels.h"

#include "content/GameScenes.h"
#include "race/KorvaneGameplay.h"
#include "tests/content/ForceSpecialVehicle.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "vehicles/CarModelBuilder.h"

#include "data/PlayerPersistentData.h"

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/RenderDevice.h"
#include "engine/Transform.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

// Each special vehicle as the player sees it in the race: handed over by a transform truck a few seconds
// into the first run, driven (or flown) for a second and a half in a real window. The vehicle is
// in view from behind and its colours stand out of the road around it. The screenshots are kept.
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotDir;
using Type = TruckBehaviour::TrasformType;

struct ShotCase {
    const char* name;
    Type type;
};

constexpr std::array<ShotCase, 5> kVehicles = {{{"bigfoot", Type::Bigfoot},
                                                {"tank", Type::Tank},
                                                {"firetruck", Type::Firetruck},
                                                {"ufo", Type::Ufo},
                                                {"plane", Type::Plane}}};

class SpecialVehiclesWindowTest : public SimulatedProcessFixture {
protected:
    SpecialVehiclesWindowTest() : SimulatedProcessFixture("korvane-specials-window-") { PlayerPersistentData::ResetInstance(); }
    ~SpecialVehiclesWindowTest() override { PlayerPersistentData::ResetInstance(); }
};

// One run visits the five vehicles in turn (each handed back at once before the next), so the window is
// opened and the game started once.
TEST_F(SpecialVehiclesWindowTest, EachVehicleDrivesInViewAheadOfTheCamera) {
    engine::WindowSettings settings;
    settings.title = "Korvane special vehicle test";
    settings.width = 1280;
    settings.height = 800;
    settings.vsync = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    engine::World world;
    world.GetTime().UseManualSource();
    content::GameScenes::Register(world);
    EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
    world.LoadScene(content::GameScenes::kFirstScene);
    float racing = 0.0f;
    for (int frame = 0; frame < 1200 && racing < 4.0f; ++frame) {
        world.Step(1.0 / 60.0);
        const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        if (gameplay != nullptr && gameplay->Gameplaystarted()) {
            racing += 1.0f / 60.0f;
        }
    }
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->Gameplaystarted());
    window->Attach(world);
    for (const ShotCase& c : kVehicles) {
        ASSERT_NE(gameplay->PlayerObject(), nullptr) << c.name;
        ASSERT_TRUE(content_test::ForceSpecialVehicle(*gameplay->PlayerObject(), c.type)) << c.name;
        std::optional<engine::Image> shot;
        engine::Vector3 onScreen{};
        bool special = false;
        // A second and a half in the vehicle (the flying ones take off), the last frame photographed.
        for (int frame = 0; frame < 90; ++frame) {
            const bool take = frame == 89;
            engine::RenderDevice& device = world.Service<engine::RenderDevice>();
            if (take) {
                device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
                device.RequestScreenshot(ScreenshotDir() / ("special_" + std::string(c.name) + ".png"));
            }
            window->PumpEvents(world);
            world.Step(1.0 / 60.0);
            window->Present();
            if (take && gameplay->PlayerObject() != nullptr && engine::Camera::Main() != nullptr) {
                special = gameplay->IsSpecialCarActive();
                const engine::Object* visual = gameplay->PlayerObject()->Find(CarModelBuilder::kVisualRoot);
                engine::Vector3 body = (visual != nullptr ? visual : gameplay->PlayerObject())->GetTransform().Position();
                body.y += 0.8f;
                onScreen = engine::Camera::Main()->WorldToScreenPoint(body);
            }
        }
        ASSERT_TRUE(shot.has_value()) << c.name;
        EXPECT_TRUE(special) << c.name;
        const int w = shot->Width();
        const int h = shot->Height();
        ASSERT_GT(onScreen.x, w * 0.1f) << c.name;
        ASSERT_LT(onScreen.x, w * 0.9f) << c.name;
        ASSERT_GT(onScreen.y, h * 0.05f) << c.name;
        ASSERT_LT(onScreen.y, h * 0.9f) << c.name;
        // Around the vehicle the picture is not plain grey road: some pixels carry a clear colour of its
        // paint, its glass or its lights, or the brightness of its silver.
        int coloured = 0;
        int total = 0;
        for (int dy = -40; dy <= 40; dy += 8) {
            for (int dx = -80; dx <= 80; dx += 8) {
                const int x = static_cast<int>(onScreen.x) + dx;
                const int y = static_cast<int>(onScreen.y) + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) {
                    continue;
                }
                const Rgb p = PixelAt(*shot, x, y);
                const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                const int light = (p.r + p.g + p.b) / 3;
                coloured += spread > 45 || light > 175 ? 1 : 0;
                ++total;
            }
        }
        EXPECT_GT(coloured, total / 20) << c.name << ": " << coloured << " of " << total;
        gameplay->BackToDefaultCar();  // the next vehicle comes off the next truck
        for (int frame = 0; frame < 30; ++frame) {
            world.Step(1.0 / 60.0);
        }
    }
}

}  // namespace
