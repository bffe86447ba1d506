#include <gtest/gtest.h>

#include "tests/window/WindowPixels.h"

#include "content/GameScenes.h"
#include "race/KorvaneGameplay.h"
#include "race/KorvaneSpawnManager.h"
#include "race/SpawnableObjectType.h"
#include "tests/support/data/SimulatedProcessFixture.h"

#include "data/PlayerPersistentData.h"

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/RenderDevice.h"
#include "engine/Transform.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

// The race as a player sees it: the game's own scenes in a real window, 30 s into the first run with the
// chase camera on its default view, with the traffic and the coins the spawner has put on the road. The
// screenshot is kept with the window tests' other pictures.
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotDir;


class RaceWindowTest : public SimulatedProcessFixture {
protected:
    RaceWindowTest() : SimulatedProcessFixture("korvane-race-window-") { PlayerPersistentData::ResetInstance(); }
    ~RaceWindowTest() override { PlayerPersistentData::ResetInstance(); }
};

TEST_F(RaceWindowTest, ThirtySecondsIntoTheRaceTheCarLeadsDownABusyRoad) {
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
    std::set<int> trafficLanes;  // lanes of the traffic cars in view ahead of the car
    int trafficAhead = 0;
    int coinsAhead = 0;
    {
        engine::World world;
        world.GetTime().UseManualSource();
        content::GameScenes::Register(world);
        EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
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
                const engine::Vector3 car = gameplay->PlayerObject()->GetTransform().Position();
                carOnScreen = engine::Camera::Main()->WorldToScreenPoint(car);
                const auto* spawner = gameplay->GetComponent<KorvaneSpawnManager>();
                for (const auto& handle : spawner->ActiveOpponents()) {
                    const engine::Object* object = handle.Get();
                    const auto* kind = object != nullptr ? object->GetComponent<SpawnableObjectType>() : nullptr;
                    const float ahead = object != nullptr ? object->GetTransform().Position().z - car.z : -1.0f;
                    if (kind == nullptr || !object->ActiveInHierarchy() || ahead <= 0.0f || ahead > 180.0f) {
                        continue;
                    }
                    if (kind->type == KorvaneObjectsPool::ObjectType::TrafficVehicle) {
                        ++trafficAhead;
                        trafficLanes.insert(object->GetComponent<faces::IOpponentKinematics>()->CurrentLane());
                    } else if (kind->type == KorvaneObjectsPool::ObjectType::BonusMoney ||
                               kind->type == KorvaneObjectsPool::ObjectType::BonusMoneyBig) {
                        ++coinsAhead;
                    }
                }
            }
        }
    }
    ASSERT_TRUE(shot.has_value()) << "the race never reached 30 s";
    const int w = shot->Width();
    const int h = shot->Height();
    // Seen from behind, in the middle and below the middle of the picture (at top speed the view pulls back,
    // which lifts the car toward the middle).
    // The car may be in any of the five lanes, dodging traffic.
    EXPECT_GT(carOnScreen.x, w * 0.05f);
    EXPECT_LT(carOnScreen.x, w * 0.95f);
    EXPECT_GT(carOnScreen.y, h * 0.05f);
    EXPECT_LT(carOnScreen.y, h * 0.5f);
    // Ahead of the car the road runs on toward the top of the picture, under the in-race display's top row:
    // asphalt grey across its middle, between the cars that drive on it.
    for (const float height : {0.62f, 0.75f}) {
        int asphalt = 0;
        for (float x = 0.35f; x < 0.66f; x += 0.05f) {
            const Rgb road = PixelAt(*shot, static_cast<int>(w * x), static_cast<int>(h * height));
            asphalt += std::abs(road.r - road.b) < 30 && road.r < 150 && road.r > 50 ? 1 : 0;
        }
        EXPECT_GE(asphalt, 3) << height;
    }
    // The road is busy: traffic in more than one lane ahead, and a row of coins to collect.
    EXPECT_GE(trafficAhead, 3);
    EXPECT_GE(trafficLanes.size(), 2u);
    EXPECT_GE(coinsAhead, 5);
}

}  // namespace
