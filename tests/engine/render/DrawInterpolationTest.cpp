#include "engine/render/DrawInterpolation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderDevice.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

// Moves its object by a fixed amount every physics step, as a chase camera on the step does.
class StepMover : public Component {
public:
    void FixedUpdate() override { GetObject().GetTransform().Translate({0, 0, 0.1f}); }
};

class DrawInterpolationTest : public ::testing::Test {
protected:
    DrawInterpolationTest() : gravity(Physics::Gravity()) {
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.02f);  // 50 Hz steps, 60 Hz frames
        Physics::SetGravity({});
        Object& eye = world.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<Camera>();
    }
    ~DrawInterpolationTest() override { Physics::SetGravity(gravity); }

    // Where the named object's command was drawn, per frame, for `frames` frames of 1/60 s.
    std::vector<Vector3> DrawnPositions(const MeshRenderer& renderer, int frames) {
        std::vector<Vector3> out;
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0 / 60.0);
            const render::FrameDrawList& list = world.Service<RenderDevice>().LastDrawList();
            for (const render::DrawCommand* c : list.passes.at(0).commands) {
                if (c->mesh == renderer.GetMesh().get()) {
                    out.push_back(c->model.GetPosition());
                }
            }
        }
        return out;
    }

    Vector3 gravity;
    World world;
    Camera* camera = nullptr;
};

TEST_F(DrawInterpolationTest, ABodyAtConstantSpeedIsDrawnAtEvenlySpacedPositions) {
    Object& car = world.CreateObject("Car");
    MeshRenderer& box = car.AddComponent<MeshRenderer>(PrimitiveType::Box);
    Rigidbody& body = car.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({3, 0, 0});
    const std::vector<Vector3> drawn = DrawnPositions(box, 30);
    ASSERT_EQ(drawn.size(), 30u);
    // Once two steps are known, every frame moves it by the same 3 m/s x 1/60 s, though a frame holds
    // one step or none.
    for (std::size_t i = 4; i < drawn.size(); ++i) {
        EXPECT_NEAR(drawn[i].x - drawn[i - 1].x, 0.05f, 1e-3f) << i;
    }
    // One step behind the simulation, never ahead of it.
    EXPECT_LE(drawn.back().x, car.GetTransform().Position().x + 1e-4f);
    EXPECT_GE(drawn.back().x, car.GetTransform().Position().x - 3.0f * 0.02f - 1e-4f);
}

TEST_F(DrawInterpolationTest, AnObjectMovedOnTheStepAndListedIsDrawnSmoothlyAndItsChildrenWithIt) {
    Object& mover = world.CreateObject("Mover");
    mover.AddComponent<StepMover>();
    Object& child = world.CreateObject("Child", &mover);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    MeshRenderer& box = child.AddComponent<MeshRenderer>(PrimitiveType::Box);
    world.Service<DrawInterpolation>().Add(mover.GetTransform());
    const std::vector<Vector3> drawn = DrawnPositions(box, 20);
    ASSERT_EQ(drawn.size(), 20u);
    for (std::size_t i = 4; i < drawn.size(); ++i) {
        EXPECT_NEAR(drawn[i].z - drawn[i - 1].z, 0.1f * 50.0f / 60.0f, 1e-3f) << i;
        EXPECT_NEAR(drawn[i].x, 1.0f, 1e-4f);
    }
}

TEST_F(DrawInterpolationTest, ATeleportIsDrawnWhereItLandsAndUnlistedObjectsWhereTheyAre) {
    Object& car = world.CreateObject("Car");
    MeshRenderer& box = car.AddComponent<MeshRenderer>(PrimitiveType::Box);
    Rigidbody& body = car.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({3, 0, 0});
    DrawnPositions(box, 10);
    car.GetTransform().SetPosition({-4, 1, 0});  // code puts it elsewhere between frames
    world.Step(0.0);                             // a frame without a step
    const render::DrawCommand& c = *world.Service<RenderDevice>().LastDrawList().passes.at(0).commands.at(0);
    EXPECT_NEAR(c.model.GetPosition().x, -4.0f, 1e-4f);
    EXPECT_NEAR(c.model.GetPosition().y, 1.0f, 1e-4f);

    // Without a body (and not listed) nothing is corrected; a disabled body stops being listed.
    Object& sign = world.CreateObject("Sign");
    sign.AddComponent<StepMover>();
    EXPECT_FALSE(world.Service<DrawInterpolation>().Contains(sign.GetTransform()));
    EXPECT_TRUE(world.Service<DrawInterpolation>().Contains(car.GetTransform()));
    body.SetEnabled(false);
    EXPECT_FALSE(world.Service<DrawInterpolation>().Contains(car.GetTransform()));
}

TEST_F(DrawInterpolationTest, ACameraMovedOnTheStepLooksFromItsDrawnPose) {
    camera->GetObject().AddComponent<StepMover>();
    world.Service<DrawInterpolation>().Add(camera->GetTransform());
    Object& box = world.CreateObject("Box");
    box.GetTransform().SetPosition({0, 0, 20});
    box.AddComponent<MeshRenderer>(PrimitiveType::Box);
    std::vector<float> eyeZ;
    for (int i = 0; i < 20; ++i) {
        world.Step(1.0 / 60.0);
        const Matrix4x4& view = world.Service<RenderDevice>().LastDrawList().passes.at(0).view;
        eyeZ.push_back(view.Inverse().GetPosition().z);
    }
    for (std::size_t i = 4; i < eyeZ.size(); ++i) {
        EXPECT_NEAR(eyeZ[i] - eyeZ[i - 1], 0.1f * 50.0f / 60.0f, 1e-3f) << i;
    }
}

}  // namespace
}  // namespace engine
