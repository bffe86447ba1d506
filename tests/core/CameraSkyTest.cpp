#include "core/CameraSky.h"

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

// Moves its object every frame, as a chase camera does before the sky follows.
class Mover : public engine::Component {
public:
    engine::Vector3 step;
    void Update() override {
        engine::Transform& t = GetObject().GetTransform();
        t.SetPosition(t.Position() + step);
    }
};

struct Case {
    bool staticHeight;
    float expectedY;
};

class CameraSkyTest : public ::testing::TestWithParam<Case> {};

TEST_P(CameraSkyTest, SkyFollowsTheClimbingCameraUpOnlyWithoutStaticHeight) {
    engine::World world;
    world.GetTime().UseManualSource();
    engine::Object& sky = world.CreateObject("Sky");
    sky.GetTransform().SetPosition({0, 50, 0});
    // Linked while the camera is inactive, so the component wakes with the scene's values.
    engine::Object& camera = world.CreateObject("Camera");
    camera.SetActive(false);
    auto& follow = camera.AddComponent<CameraSky>();
    follow.sky = sky.GetHandle();
    follow.offset = {0, 10, 100};
    follow.staticHeight = GetParam().staticHeight;
    // Ten frames: the camera climbs 20 m while moving 10 sideways and 30 forward.
    camera.AddComponent<Mover>().step = {1, 2, 3};
    camera.SetActive(true);
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0 / 60);
    }
    const engine::Vector3 p = sky.GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.z, 130.0f);
    EXPECT_FLOAT_EQ(p.y, GetParam().expectedY);
}

INSTANTIATE_TEST_SUITE_P(Heights, CameraSkyTest,
                         ::testing::Values(Case{true, 50.0f},     // keeps the height it woke at
                                           Case{false, 30.0f}),   // camera's 20 m plus the offset's 10
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.staticHeight ? "StaticHeight" : "FollowsTheCamera");
                         });

}  // namespace
