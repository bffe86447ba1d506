/*
 * Checks the visual parts that follow a car: tyre effects and skid marks, the body and its shadow,
 * and the chase camera. The wheel and chassis parts hold a handle to the full car's physics; the
 * tests change throttle, nitro or position, step the world and read the effects, the strip or the
 * transforms. The camera is run by a state machine on its own object, which calls its follow
 * methods by name. Its smoothing uses the TimeManager's clock, so the fixture creates that before
 * a camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/FiniteStateMachine.h"
#include "core/TimeManager.h"
#include "engine/render/ParticleSystem.h"
#include "race/road/Token.h"
#include "race/road/TokensManager.h"
#include "tests/support/core/FakeLevelRoot.h"
#include "tests/vehicles/framework/VehicleTestWorld.h"
#include "vehicles/framework/ChassisGraphics.h"
#include "vehicles/framework/FollowVehicleClassic.h"
#include "vehicles/framework/VehicleTrackData.h"
#include "vehicles/framework/WheelGraphics.h"

using engine::Quaternion;
using engine::Vector3;
using vehicle_test::VehicleTestWorld;

namespace {

class WheelGraphicsTest : public ::testing::Test, public VehicleTestWorld {
protected:
    // The effect does not play by itself, so a test that finds it playing knows that the wheel
    // started it.
    engine::Object& Effect(const char* name) {
        engine::Object& o = world.CreateObject(name);
        engine::ParticleSystemSettings settings;
        settings.playOnAwake = false;
        o.AddComponent<engine::ParticleSystem>(settings);
        return o;
    }
    // The object stays off until the car, the index and the effects are set, so the component
    // starts with them in place. It is a child of the car, which lets messages broadcast from the
    // car reach it. The list of effects is indexed by surface: 1 is asphalt, 2 is grass.
    WheelGraphics& Wheel(engine::Object& car, VehicleUtils::WheelPos index, const char* name) {
        engine::Object& o = world.CreateObject(name, &car);
        o.SetActive(false);
        auto& w = o.AddComponent<WheelGraphics>();
        w.vehiclePhysics = Full(car).HandleAs<VehiclePhysics>();
        w.index = index;
        w.particleSystems = {Effect("fx_none").GetHandle(), Effect("fx_asphalt").GetHandle(), Effect("fx_grass").GetHandle()};
        w.fireParticleSystems = Effect("fx_fire").GetHandle();
        o.SetActive(true);
        return w;
    }
};

TEST_F(WheelGraphicsTest, ASlidingTyreLaysASkidMarkUnderTheLevelRootUntilItGrips) {
    // The level root has to exist before the wheel starts, since the strip is hung under it.
    engine::Object& level = world.CreateObject("LevelRoot");
    level.AddComponent<FakeLevelRoot>();
    Ground();
    engine::Object& car = FullCar();
    WheelGraphics& rear = Wheel(car, VehicleUtils::WheelPos::RR_LEFT, "wheel_rl");
    EXPECT_EQ(Full(car).WheelGraphics(2), &rear.GetObject());  // it registered itself
    // Gives the car time to settle, so that a first bump on the ground is not taken for a slide.
    Steps(30);
    ASSERT_NE(rear.StripObject(), nullptr);
    EXPECT_EQ(rear.StripObject()->Name(), "wheel_rl_pl");
    EXPECT_EQ(rear.StripObject()->Parent(), &level);
    // The strip object exists from the start, but without a slide it is inactive and holds no
    // points.
    EXPECT_FALSE(rear.PolylineActive());
    EXPECT_EQ(rear.Strip()->Count(), 0);

    Inputs(car).SetThrottle(1.0f);  // the launch spins the rear tyres for a second or two
    Steps(60);
    EXPECT_TRUE(rear.PolylineActive());
    EXPECT_GT(rear.Strip()->Count(), 2);
    EXPECT_TRUE(rear.SurfaceEffect(1)->IsPlaying());  // asphalt's effect
    EXPECT_FALSE(rear.SurfaceEffect(2)->IsPlaying());
    // The mark lies on the ground, under the tyre it follows.
    const auto& last = rear.Strip()->Back();
    EXPECT_NEAR(last.point.y, 0.01f, 0.01f);
    // Contact 2 belongs to the same wheel as RR_LEFT, the index under which the part registered
    // above.
    EXPECT_NEAR(last.point.x, Full(car).GetContact(2).position.x, 0.05f);

    // With a light throttle the tyre gets its grip back; after 150 steps both the mark and the
    // smoke must have ended.
    Inputs(car).SetThrottle(0.1f);
    Steps(150);
    EXPECT_FALSE(rear.PolylineActive());
    EXPECT_FALSE(rear.SurfaceEffect(1)->IsPlaying());

    // The strip hangs under the level root and would outlive the wheel, so the wheel has to
    // destroy it itself. The pointer is fetched first because rear must not be used once its
    // object is destroyed.
    engine::Object* strip = rear.StripObject();
    world.DestroyImmediate(rear.GetObject());
    EXPECT_TRUE(strip->IsBeingDestroyed());
}

TEST_F(WheelGraphicsTest, TheNitroFlameIsThePlayersOnlyAndNeedsTheGround) {
    Ground();
    engine::Object& car = FullCar();
    WheelGraphics& wheel = Wheel(car, VehicleUtils::WheelPos::RR_RIGHT, "wheel_rr");
    Steps(30);
    // On the ground but without nitro there is no flame, so the power set next is what lights it.
    EXPECT_FALSE(wheel.FireEffect()->IsPlaying());
    Full(car).nitroEnginePower = 1.0f;
    Steps(1);
    EXPECT_TRUE(wheel.FireEffect()->IsPlaying());
    // Behind the tyre, a little above the ground.
    const engine::Transform& flame = wheel.FireEffect()->GetTransform();
    EXPECT_NEAR(flame.Position().y, 0.1f, 0.01f);
    // The car faces +z, so the flame points straight back.
    EXPECT_TRUE(Vector3::Approximately(flame.Forward(), {0, 0, -1}, 1e-3f));
    Full(car).SetAIEnabled(true);  // tells the wheel graphics
    Steps(1);
    EXPECT_FALSE(wheel.FireEffect()->IsPlaying());
    Full(car).SetAIEnabled(false);
    Steps(1);
    EXPECT_TRUE(wheel.FireEffect()->IsPlaying());
    // No step follows before the check: the message itself must put the flame out, although the
    // nitro power is still 1.
    car.BroadcastMessage("ResetParticles");
    EXPECT_FALSE(wheel.FireEffect()->IsPlaying());
}

TEST_F(WheelGraphicsTest, TheChassisFollowsTheBodyAndItsShadowLiesUnderTheWheels) {
    Ground();
    // The car stands away from the origin, so a shadow that fell back to (0, 0, 0) would be
    // noticed.
    engine::Object& car = FullCar({}, {5, 0, 5});
    engine::Object& body = world.CreateObject("body");
    engine::Object& shadow = world.CreateObject("shadow");
    auto& chassis = body.AddComponent<ChassisGraphics>();
    chassis.vehiclePhysics = Full(car).HandleAs<VehiclePhysics>();
    chassis.shadow = shadow.GetHandle();
    chassis.heightOffset = 0.4f;
    Steps(30);
    EXPECT_TRUE(chassis.Initialized());
    const engine::Transform& t = car.GetTransform();
    // The offset is taken along the car's own up axis, so it tilts with the car.
    EXPECT_TRUE(Vector3::Approximately(body.GetTransform().Position(), t.Position() + t.Up() * 0.4f, 0.02f));
    // The shadow floats 5 cm above the ground instead of lying in it.
    EXPECT_NEAR(shadow.GetTransform().Position().y, 0.05f, 0.01f);
    EXPECT_NEAR(shadow.GetTransform().Position().x, 5.0f, 0.02f);
    EXPECT_NEAR(shadow.GetTransform().Position().z, 5.0f, 0.02f);
    EXPECT_TRUE(Vector3::Approximately(shadow.GetTransform().Up(), {0, 1, 0}, 1e-3f));

    // Lifted off the ground no contact is left: the shadow keeps its place rather than dropping to the origin.
    const Vector3 before = shadow.GetTransform().Position();
    // A kinematic body stays at height 30 instead of falling back, so the wheels have no contact
    // during the two steps.
    Body(car).SetIsKinematic(true);
    car.GetTransform().SetPosition({5, 30, 5});
    Steps(2);
    EXPECT_TRUE(Vector3::Approximately(shadow.GetTransform().Position(), before, 1e-5f));

    // A projector looks at the car from where it stands.
    chassis.shadowIsProjector = true;
    // The projector is at height 40, right above the car at 30, so looking at it means facing
    // straight down.
    shadow.GetTransform().SetPosition({5, 40, 5});
    Steps(1);
    EXPECT_TRUE(Vector3::Approximately(shadow.GetTransform().Forward(), {0, -1, 0}, 1e-3f));
}

class FollowVehicleClassicTest : public ::testing::Test, public VehicleTestWorld {
protected:
    // The camera's smoothing steps on the master clock.
    void SetUp() override { world.CreateObject("Time").AddComponent<TimeManager>(); }
    // Builds a camera whose state machine starts in state 1 and calls the three follow methods by
    // the names given here. A method renamed in the camera must be renamed here too, as the
    // compiler does not check the strings.
    engine::Object& Camera(engine::Object& car) {
        engine::Object& camera = world.CreateObject("camera");
        auto& follow = camera.AddComponent<FollowVehicleClassic>();
        follow.vehicle = car.GetHandle();
        auto& fsm = camera.AddComponent<FiniteStateMachine>();
        fsm.states = {{1, "OnFollowVehicleClassicEnter", "OnFollowVehicleClassicExec", "OnFollowVehicleClassicExit"}};
        fsm.startState = 1;
        return camera;
    }
    static FollowVehicleClassic& Follow(engine::Object& camera) { return *camera.GetComponent<FollowVehicleClassic>(); }
};

TEST_F(FollowVehicleClassicTest, ItRidesBehindTheCarAndPullsBackWithSpeed) {
    Ground();
    engine::Object& car = SimpleCar();
    engine::Object& camera = Camera(car);
    Steps(30);
    // The pivot is the point halfway between the front and rear wheel positions, not the origin of
    // the car object.
    const Vector3 wheels = (Manager().GetWheelWorldPosition(car, VehiclesManager::WheelsPosition::Front) +
                            Manager().GetWheelWorldPosition(car, VehiclesManager::WheelsPosition::Rear)) * 0.5f;
    const FollowVehicleClassic& f = Follow(camera);
    // At rest: offsetBase × the source offset behind the middle of the wheels, looking at the target.
    const Vector3 expected = wheels + f.pivotOffset + f.sourceOffset * f.offsetBase;
    EXPECT_TRUE(Vector3::Approximately(camera.GetTransform().Position(), expected, 0.02f));
    const Vector3 look = (f.Target() - camera.GetTransform().Position()).Normalized();
    EXPECT_TRUE(Vector3::Approximately(camera.GetTransform().Forward(), look, 0.02f));

    Simple(car).SetThrottle(1.0f);
    Steps(600);
    // The pull back grows with speed up to offsetMaxSpeed and no further, so the speed is capped
    // the same way before comparing.
    const float speed = std::min(Simple(car).CurrentSpeed(), f.offsetMaxSpeed);
    EXPECT_NEAR(f.Offset(), f.offsetBase + f.offsetMultiplier * speed, 0.01f);
    const Vector3 behind = car.GetTransform().Position() - camera.GetTransform().Position();
    // The source offset points backwards, so its z is negative and the minus sign turns it into
    // the distance at rest.
    EXPECT_GT(behind.z, -f.sourceOffset.z * f.offsetBase);  // further back than at rest
}

TEST_F(FollowVehicleClassicTest, OnARoadTokenItFollowsTheRoadsDirection) {
    // A straight token turned 20 degrees to the right; the car faces +z across it.
    engine::Object& road = world.CreateObject("road");
    // The token starts 20 m behind the origin and is turned by 20 degrees, so its centre line
    // passes the origin at 20 × sin 20° = 6.8 m. That is less than the half-width of 8.75 m, so
    // the origin is still on the road.
    road.GetTransform().SetPosition({0, 0, -20});
    road.GetTransform().SetRotation(Quaternion::Euler(0, 20, 0));
    auto& token = road.AddComponent<Token>();
    token.lengthOrRadius = 100.0f;
    token.width = 17.5f;
    road.SendMessage("OnMove");
    world.CreateObject("tokens").AddComponent<TokensManager>();
    Ground();
    engine::Object& car = SimpleCar();
    auto& track = car.AddComponent<VehicleTrackData>();
    engine::Object& camera = Camera(car);
    Follow(camera).trackData = track.HandleAs<VehicleTrackData>();
    Follow(camera).yawMultiplier = 0.0f;  // all along the road
    Steps(5);
    ASSERT_TRUE(track.IsOnToken());
    const Vector3 f = camera.GetTransform().Forward();
    // The angle from +z towards +x, turned into degrees: 0 is the way the car faces, 20 the way
    // the road runs.
    EXPECT_NEAR(std::atan2(f.x, f.z) * 57.29578f, 20.0f, 2.0f);
    Follow(camera).tokenOrientation = false;
    // The camera swings back to the car's heading over time, so it is given 60 steps before the
    // check.
    Steps(60);
    const Vector3 g = camera.GetTransform().Forward();
    EXPECT_NEAR(std::atan2(g.x, g.z) * 57.29578f, 0.0f, 1.0f);
}

TEST_F(FollowVehicleClassicTest, AShakeIsTakenUnlessAStrongerOneRunsAndEndsOnTime) {
    engine::Object& car = world.CreateObject("car");
    engine::Object& camera = Camera(car);
    FollowVehicleClassic& f = Follow(camera);
    Steps(1);
    struct Case {
        float time, duration, intensity;
        bool taken;
    };
    const Case cases[] = {{0.0f, 1.0f, 0.5f, true},   // nothing under way
                          {0.5f, 1.0f, 0.2f, false},  // weaker than the one under way
                          {0.6f, 1.0f, 0.5f, true},   // as strong
                          {2.0f, 1.0f, 0.1f, true}};  // the last one has ended
    // The cases share one camera and build on each other. The first shake runs from 0 to 1 and
    // refuses the weaker one at 0.5; the one taken at 0.6 lasts until 1.6, so at 2.0 even a weak
    // one is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(f.StartNoise(c.time, c.duration, false, c.intensity), c.taken);
    }
    // Shaking within its intensity while it runs, still once it ends.
    f.StartNoise(0.0f, 0.5f, false, 0.3f);
    // The follow method is called by hand to choose the time: 0.2 lies within the half second of
    // the shake, 0.6 after it.
    f.OnFollowVehicleClassicExec(0.2f);
    EXPECT_GT(f.Noise().Magnitude(), 0.0f);
    EXPECT_LE(f.Noise().Magnitude(), 0.3f + 1e-5f);
    f.OnFollowVehicleClassicExec(0.6f);
    EXPECT_EQ(f.Noise(), Vector3{});
    // A progressive shake fades out.
    f.StartNoise(1.0f, 1.0f, true, 1.0f);
    // The shake began at 1.0 and lasts one second, so at 1.95 a twentieth of it is left: at most
    // 0.05 of the intensity of 1.
    f.OnFollowVehicleClassicExec(1.95f);
    EXPECT_LE(f.Noise().Magnitude(), 0.05f + 1e-5f);
}

TEST_F(FollowVehicleClassicTest, WithRayCheckAWallPullsTheCameraInFrontOfIt) {
    Ground();
    engine::Object& car = SimpleCar();
    engine::Object& wall = world.CreateObject("wall");
    wall.GetTransform().SetPosition({0, 2, -3});
    wall.AddComponent<engine::BoxCollider>(Vector3{10, 10, 0.2f});
    engine::Object& camera = Camera(car);
    Follow(camera).rayCheck = true;
    Steps(5);
    // The wall's near face is at z = -2.9; the camera stays in front of it, not behind.
    EXPECT_GT(camera.GetTransform().Position().z, -2.9f);
    Follow(camera).rayCheck = false;
    Steps(1);
    // Without the check the camera goes behind the wall within one step, which shows that the wall
    // was what held it before.
    EXPECT_LT(camera.GetTransform().Position().z, -3.0f);
}

TEST_F(FollowVehicleClassicTest, WhileTheMasterClockIsPausedItHoldsAndAPlainObjectIsFollowedAtItsOrigin) {
    engine::Object& box = world.CreateObject("box");  // no vehicle registered: its own position is the pivot
    box.GetTransform().SetPosition({3, 0, 10});
    engine::Object& camera = Camera(box);
    const FollowVehicleClassic& f = Follow(camera);
    Steps(2);
    const Vector3 rest = Vector3{3, 0, 10} + f.pivotOffset + f.sourceOffset * f.offsetBase;
    EXPECT_TRUE(Vector3::Approximately(camera.GetTransform().Position(), rest, 1e-3f));

    // The world goes on stepping; just the master clock stands still, and the camera must hold
    // although the box moves 20 m.
    TimeManager::Instance()->MasterSource()->Pause();
    box.GetTransform().SetPosition({3, 0, 30});
    Steps(5);
    EXPECT_TRUE(Vector3::Approximately(camera.GetTransform().Position(), rest, 1e-3f));
    TimeManager::Instance()->MasterSource()->Resume();
    Steps(1);
    // A single step after the pause covers the whole 20 m: the camera's place is not eased towards
    // the box.
    EXPECT_TRUE(Vector3::Approximately(camera.GetTransform().Position(), rest + Vector3{0, 0, 20}, 1e-3f));
}

}  // namespace
