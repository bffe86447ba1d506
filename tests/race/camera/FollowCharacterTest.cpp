/*
 * Checks the chase camera on its own, calling its step method directly instead of going through a
 * state machine. The tests cover the view number kept in the preferences, the pose taken relative
 * to the car, which of two shakes wins, and special views that are switched off.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/camera/FollowCharacter.h"

#include "engine/render/Camera.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Transform.h"

#include <filesystem>

namespace {

class FollowCharacterTest : public RaceTestWorld {
protected:
    FollowCharacterTest() {
        // The preferences are shared between tests, so a view stored by an earlier one would
        // replace the default view 2 that the checks below expect. The key has to go before the
        // camera component starts.
        engine::Preferences::Default().DeleteKey(FollowCharacter::kCameraIndexKey);
        engine::Object& object = world.CreateObject("MainCamera");
        object.SetTag("MainCamera");
        object.AddComponent<engine::Camera>();
        camera = &object.AddComponent<FollowCharacter>();
        world.Step();
    }
    void Follow(int steps) {
        for (int i = 0; i < steps; ++i) {
            camera->OnFollowCharaExec(0.0f);
        }
    }

    FollowCharacter* camera = nullptr;
};

TEST_F(FollowCharacterTest, StartsOnTheStoredViewAndCyclesThroughFour) {
    EXPECT_EQ(camera->CameraIndex(), 2);
    EXPECT_EQ(engine::Preferences::Default().GetInt(FollowCharacter::kCameraIndexKey, -1), 2);
    EXPECT_FLOAT_EQ(camera->GetComponent<engine::Camera>()->FieldOfView(), 60.0f);
    camera->NextCamera();
    EXPECT_EQ(camera->CameraIndex(), 3);
    // The view number wraps after 3, so two changes from view 2 give 3 and then 0.
    camera->NextCamera();
    EXPECT_EQ(camera->CameraIndex(), 0);
    EXPECT_EQ(engine::Preferences::Default().GetInt(FollowCharacter::kCameraIndexKey, -1), 0);
    EXPECT_FLOAT_EQ(camera->CurrentFov(), 70.0f);
}

TEST_F(FollowCharacterTest, SitsBehindTheCarAndLooksAheadOfIt) {
    car->GetTransform().SetPosition({3.0f, 0.0f, 100.0f});
    Follow(1);
    const engine::Vector3 p = camera->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 0.0f) << "the camera does not follow the car sideways";
    EXPECT_FLOAT_EQ(p.y, 6.04f);
    EXPECT_FLOAT_EQ(p.z, 96.0f);
    // View 2 looks at (0, 1.35, 3.36) from the car: down the road, tipped toward it.
    const engine::Vector3 expected = engine::Vector3{0.0f, 1.35f - 6.04f, 3.36f + 4.0f}.Normalized();
    EXPECT_TRUE(engine::Vector3::Approximately(camera->GetTransform().Forward(), expected, 1e-4f));
}

TEST_F(FollowCharacterTest, AWeakerShakeIsIgnoredAndAStrongerOneTakesOver) {
    camera->StartShakeCamera({2.0f, 0.5f, 0.0f});
    camera->StartShakeCamera({2.0f, 0.2f, 0.0f});
    Follow(1);
    EXPECT_FLOAT_EQ(camera->NoiseStrength(), 0.5f);
    // Whether or not the earlier 0.5 shake is still running, the strength before the next call is
    // 0.5, so 0.8 has something weaker to replace.
    camera->StartShakeCamera({2.0f, 0.5f, 0.0f});
    camera->StartShakeCamera({2.0f, 0.8f, 0.0f});
    Follow(1);
    EXPECT_FLOAT_EQ(camera->NoiseStrength(), 0.8f);
    camera->StopShakeCamera();
    EXPECT_FALSE(camera->ShakeActive());
}

TEST_F(FollowCharacterTest, SpecialViewsSwitchedOffInTheGameDataIgnoreTheirMessages) {
    // Without game data every special view is switched off, and its messages change nothing.
    camera->OnFinalCameraEvent();
    EXPECT_TRUE(camera->DefaultPosition());
    EXPECT_FALSE(camera->Interpolating());
}

}  // namespace
