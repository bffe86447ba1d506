/*
 * Plays the game until the news helicopter is following, then calls up police cars until a marked
 * one is placed, and photographs the frame in which that car sits just behind the player's. One
 * loop drives all of this, a frame per pass, with flags that let the helicopter order and the
 * police call each happen once. The screen positions and the light state are read right after the
 * photographed frame, and the checks below the loop compare them with the picture's pixels.
 */
#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"
#include "tests/window/WindowPixels.h"

#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/spawning/SpawnableObjectType.h"
#include "vehicles/HelicopterBehaviour.h"
#include "vehicles/PoliceBehaviour.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Transform.h"

#include <optional>

// The pursuers as a player sees them: the game's own scenes in a real window, the news helicopter
// following above the road ahead and a police car with its light bar coming up behind the player's car.
// The screenshot is kept with the window tests' other pictures.
namespace {

using window_test::GameSceneWindow;
using window_test::PixelAt;
using window_test::Rgb;
using Kind = KorvaneObjectsPool::ObjectType;

class PursuersWindowTest : public GameSceneWindow {
protected:
    PursuersWindowTest() : GameSceneWindow("korvane-pursuers-window-") {}
};

// Searches from the back of the list, so the last listed match wins. Entries whose object is gone,
// has no type marker or is inactive are passed over; null means no match.
engine::Object* LastPlaced(const KorvaneSpawnManager& spawner, Kind kind) {
    const auto& placed = spawner.ActiveOpponents();
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        engine::Object* object = it->Get();
        const auto* marker = object != nullptr ? object->GetComponent<SpawnableObjectType>() : nullptr;
        if (marker != nullptr && marker->type == kind && object->ActiveInHierarchy()) {
            return object;
        }
    }
    return nullptr;
}

TEST_F(PursuersWindowTest, APoliceCarWithItsLightBarComesUpBehindTheCarUnderTheNewsHelicopter) {
    if (!OpenGame("Korvane pursuers test", 960, 640, false)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    std::optional<engine::Image> shot;
    engine::Vector3 policeOnScreen{}, helicopterOnScreen{}, carOnScreen{};
    bool lightsOn = false;
    bool attached = false;
    bool helicopterOrdered = false;
    // Held as a handle because the car is looked up again on later frames; an empty result from
    // Get() simply means no picture is taken.
    engine::Handle<engine::Object> police;
    for (int frame = 0; frame < 6000 && !shot; ++frame) {
        KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        KorvaneSpawnManager* spawner = gameplay != nullptr ? gameplay->GetComponent<KorvaneSpawnManager>() : nullptr;
        if (spawner != nullptr && Racing() >= 3.0f && !helicopterOrdered) {
            spawner->ActivateBadGuy({Kind::Helicopter, PoliceBehaviourTypes::EnterStyle::FromBehind, 0});
            helicopterOrdered = true;
        }
        const engine::Object* helicopter = spawner != nullptr ? spawner->HelicopterOpponent() : nullptr;
        const auto* flight = helicopter != nullptr ? helicopter->GetComponent<HelicopterBehaviour>() : nullptr;
        if (!attached && flight != nullptr && flight->CurrentState() == HelicopterBehaviour::State::Following) {
            // Half the pursuers are unmarked: cars are called up until a marked one comes.
            for (int tries = 0; tries < 6 && police.Get() == nullptr; ++tries) {
                spawner->ActivateBadGuy({Kind::Police, PoliceBehaviourTypes::EnterStyle::FromBehind, 1});
                engine::Object* placed = LastPlaced(*spawner, Kind::Police);
                if (placed != nullptr && placed->Find("police_car") != nullptr) {
                    police = placed->GetHandle();
                }
            }
            Attach();
            attached = true;
        }
        bool take = false;
        if (engine::Object* car = police.Get(); car != nullptr && gameplay->PlayerObject() != nullptr) {
            const float dz = car->GetTransform().Position().z - gameplay->PlayerObject()->GetTransform().Position().z;
            // Negative dz is behind the player: with the player at z 100, a police car at 98.5
            // gives -1.5 and is taken, while one at 97 gives -3 and is still too far back.
            take = dz > -2.5f && dz < -0.5f;  // just behind the car, beside it in another lane
        }
        if (take) {
            // The request must come before Frame(), which draws the picture that fills shot.
            RequestShot(shot, "pursuers_police_helicopter.png");
        }
        Frame();
        // Projected after the frame, so the points match the camera and cars as drawn.
        if (take && engine::Camera::Main() != nullptr) {
            const engine::Camera& camera = *engine::Camera::Main();
            policeOnScreen = camera.WorldToScreenPoint(police.Get()->GetTransform().Position());
            helicopterOnScreen = camera.WorldToScreenPoint(helicopter->GetTransform().Position());
            carOnScreen = camera.WorldToScreenPoint(gameplay->PlayerObject()->GetTransform().Position());
            lightsOn = police.Get()->GetComponent<PoliceBehaviour>()->LightsOn();
        }
    }
    ASSERT_TRUE(shot.has_value()) << "the police car never came up behind the car";
    const float w = static_cast<float>(shot->Width());
    const float h = static_cast<float>(shot->Height());
    EXPECT_TRUE(lightsOn) << "a car from behind comes with lights and siren";
    // Both pursuers are in the picture: the police car low, near the car; the helicopter above the road.
    for (const engine::Vector3 p : {policeOnScreen, helicopterOnScreen}) {
        // Positive z means in front of the camera; x and y alone could look valid for a point
        // behind it.
        EXPECT_GT(p.z, 0.0f);
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, w);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, h);
    }
    // Screen y grows upward, so the larger value is higher in the picture.
    EXPECT_GT(helicopterOnScreen.y, carOnScreen.y) << "the helicopter is above the car in the picture";
    EXPECT_LT(policeOnScreen.y, carOnScreen.y + h * 0.1f) << "the police car is behind the car, nearer the camera";
    // The light bar: a strongly red or strongly blue lamp around the police car's roof.
    int lamps = 0;
    const int cx = static_cast<int>(policeOnScreen.x);
    const int cy = static_cast<int>(policeOnScreen.y);
    // Scans upward from the car's position: at 960 by 640, 160 pixels up and 115 to either side,
    // sampling every second pixel.
    for (int dy = 0; dy < static_cast<int>(h * 0.25f); dy += 2) {
        for (int dx = -static_cast<int>(w * 0.12f); dx < static_cast<int>(w * 0.12f); dx += 2) {
            const int x = cx + dx;
            const int y = cy + dy;
            if (x < 0 || y < 0 || x >= shot->Width() || y >= shot->Height()) {
                continue;
            }
            const Rgb c = PixelAt(*shot, x, y);
            // A lamp needs one strong channel and weak others: (220, 60, 50) counts as red and
            // (60, 140, 230) as blue, but white counts as neither.
            const bool red = c.r > 200 && c.g < 90 && c.b < 90;
            const bool blue = c.b > 200 && c.r < 90 && c.g < 150;
            lamps += red || blue ? 1 : 0;
        }
    }
    EXPECT_GT(lamps, 4) << "a lit lamp of the light bar is in view";
}

}  // namespace
