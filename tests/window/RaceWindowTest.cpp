#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"
#include "tests/window/WindowPixels.h"

#include "race/camera/FollowCharacter.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/spawning/SpawnableObjectType.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Transform.h"

#include <optional>
#include <set>

// The race as a player sees it: the game's own scenes in a real window, 30 s into the first run with the
// chase camera on its default view, with the traffic and the coins the spawner has put on the road. The
// screenshot is kept with the window tests' other pictures.
namespace {

using window_test::GameSceneWindow;
using window_test::PixelAt;
using window_test::Rgb;

class RaceWindowTest : public GameSceneWindow {
protected:
    RaceWindowTest() : GameSceneWindow("korvane-race-window-") {}
};

TEST_F(RaceWindowTest, ThirtySecondsIntoTheRaceTheCarLeadsDownABusyRoad) {
    if (!OpenGame("Korvane race test", 960, 640, false)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    // The first 29.5 s run headless (nothing drawn); the window shows the last half second.
    ASSERT_TRUE(FramesUntil([this] { return Racing() >= 29.5f; }, 4000)) << "the race never reached 30 s";
    Attach();
    ASSERT_TRUE(FramesUntil([this] { return Racing() >= 30.0f; }, 60));
    std::optional<engine::Image> shot;
    RequestShot(shot, "race_30s.png");
    Frame();
    engine::Vector3 carOnScreen{};
    std::set<int> trafficLanes;  // lanes of the traffic cars in view ahead of the car
    int trafficAhead = 0;
    int coinsAhead = 0;
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay != nullptr && gameplay->PlayerObject() != nullptr && engine::Camera::Main() != nullptr) {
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
    ASSERT_TRUE(shot.has_value()) << "the race never reached 30 s";
    // The chase camera on the view a fresh save starts with.
    const engine::Object* eye = world->FindWithTag("MainCamera");
    ASSERT_NE(eye, nullptr);
    const auto* follow = eye->GetComponent<FollowCharacter>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->CameraIndex(), 2);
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
