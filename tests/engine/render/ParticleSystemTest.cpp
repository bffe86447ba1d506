/*
 * Checks particle emission, ageing, limits, child systems and drawing by stepping a world by hand.
 * The fixture switches time to a manual source and seeds the random generator, so each test can
 * work out its particle counts from rate, lifetime and number of steps. Tests of behaviour read
 * the component directly, while the drawing tests add a camera and hand the render device a
 * RecordingBackend, then compare the recorded commands with the particles alive. The backend must
 * be set before the step whose commands are read.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/math/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {
namespace {

// Keeps what the device handed over, as a window's renderer would receive it.
class RecordingBackend final : public render::RenderBackend {
public:
    // Holds copied values only, so it can be read after the frame's draw list is gone. The storage
    // address is there to be compared, not followed.
    struct Command {
        bool billboard;
        bool blended;
        std::size_t vertices;
        const void* vertexStorage;
    };
    // Starts afresh with each frame and flattens all passes into one list, so a test sees just the
    // latest frame. A command without a mesh is recorded with zero vertices and a null address.
    void Draw(const render::FrameDrawList& frame) override {
        commands.clear();
        for (const auto& pass : frame.passes) {
            for (const auto* c : pass.commands) {
                commands.push_back({c->billboard, c->blended, c->mesh != nullptr ? c->mesh->Vertices().size() : 0u,
                                    c->mesh != nullptr ? c->mesh->Vertices().data() : nullptr});
            }
        }
    }
    Image ReadPixels() override { return {}; }
    std::vector<Command> commands;
};

// Sets only rate and lifetime and leaves the rest at the defaults. A lifetime of 100 s outlasts
// the tests that use it, so no particle dies and the count equals what was emitted; a rate of 0
// leaves emission to Emit.
ParticleSystemSettings Steady(float rate, float lifetime) {
    ParticleSystemSettings s;
    s.emissionRate = rate;
    s.startLifetime = lifetime;
    return s;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        // With the manual source, time moves only by the dt given to Step, so results do not
        // depend on how fast the machine runs.
        world.GetTime().UseManualSource();
        Random::Seed(7);
    }

    ParticleSystem& Make(const ParticleSystemSettings& settings, const char* name = "Fx") {
        return world.CreateObject(name).AddComponent<ParticleSystem>(settings);
    }

    // At the default 0.1 s a rate of 10 per second gives one particle per frame, which is why many
    // expected counts below equal the number of frames.
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
        }
    }

    World world;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeAndEmitsAtItsRate) {
    ParticleSystem& fx = Make(Steady(10.0f, 100.0f));
    EXPECT_TRUE(fx.IsPlaying());
    Run(10);
    EXPECT_EQ(fx.ParticleCount(), 10);
    Run(5);
    EXPECT_EQ(fx.ParticleCount(), 15);
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeNothingHappensUntilPlay) {
    ParticleSystemSettings s = Steady(10.0f, 100.0f);
    s.playOnAwake = false;
    ParticleSystem& fx = Make(s);
    Run(5);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(fx.IsAlive());
    EXPECT_EQ(fx.ParticleCount(), 0);
    fx.Play();
    Run(5);
    EXPECT_EQ(fx.ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheParticlesLiveOut) {
    ParticleSystem& fx = Make(Steady(10.0f, 1.0f));
    Run(5);
    fx.Stop();
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(fx.IsAlive());  // its particles still fly
    // Five were born in the first 0.5 s. At 0.8 s even the oldest is younger than its 1 s
    // lifetime; at 1.6 s the youngest has passed it too.
    Run(3);
    EXPECT_EQ(fx.ParticleCount(), 5);
    Run(8);
    EXPECT_EQ(fx.ParticleCount(), 0);
    EXPECT_FALSE(fx.IsAlive());
}

TEST_F(ParticleSystemTest, ClearRemovesParticlesButPlayingGoesOn) {
    ParticleSystem& fx = Make(Steady(10.0f, 100.0f));
    Run(5);
    fx.Clear();
    EXPECT_EQ(fx.ParticleCount(), 0);
    EXPECT_TRUE(fx.IsPlaying());
    Run(2);
    EXPECT_EQ(fx.ParticleCount(), 2);
}

// Emit acts at once, without a step and without starting playback. The second call finds room for
// only 3 of its 5 because the cap is 8, and a negative count changes nothing.
TEST_F(ParticleSystemTest, EmitWorksWhileStoppedUpToTheLimit) {
    ParticleSystemSettings s = Steady(0.0f, 100.0f);
    s.playOnAwake = false;
    s.maxParticles = 8;
    ParticleSystem& fx = Make(s);
    fx.Emit(5);
    EXPECT_EQ(fx.ParticleCount(), 5);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(fx.IsAlive());
    fx.Emit(5);
    EXPECT_EQ(fx.ParticleCount(), 8);
    fx.Emit(-3);
    EXPECT_EQ(fx.ParticleCount(), 8);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystemSettings s = Steady(0.0f, 0.5f);
    ParticleSystem& fx = Make(s);
    fx.Emit(3);
    Run(4);  // 0.4 s
    EXPECT_EQ(fx.ParticleCount(), 3);
    // The lifetime's end is inclusive: at an age of 0.5 s the particle is already gone, not one
    // frame later.
    Run(1);  // 0.5 s
    EXPECT_EQ(fx.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, StartDelayHoldsTheFirstEmission) {
    ParticleSystemSettings s = Steady(10.0f, 100.0f);
    // 0.95 s falls between the ninth and tenth step, so rounding in the summed time cannot shift
    // the first emission across a frame.
    s.startDelay = 0.95f;
    ParticleSystem& fx = Make(s);
    Run(9);
    EXPECT_EQ(fx.ParticleCount(), 0);
    EXPECT_TRUE(fx.IsPlaying());
    Run(6);  // 0.55 s past the delay
    EXPECT_EQ(fx.ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, NothingAdvancesAtTimeScaleZero) {
    ParticleSystemSettings s = Steady(10.0f, 0.5f);
    s.gravityModifier = 1.0f;
    ParticleSystem& fx = Make(s);
    Run(3);
    // A copy, since a reference would follow the live list and the comparison would prove nothing.
    const std::vector<ParticleSystem::Particle> before = fx.Particles();
    world.GetTime().SetTimeScale(0.0f);
    // Twenty frames would be 2 s at normal speed, four times the lifetime, so three survivors show
    // that ageing stood still as well as emission.
    Run(20);
    ASSERT_EQ(fx.ParticleCount(), 3);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(fx.Particles()[i].position, before[i].position);
        EXPECT_EQ(fx.Particles()[i].age, before[i].age);
    }
    world.GetTime().SetTimeScale(1.0f);
    Run(1);
    EXPECT_EQ(fx.ParticleCount(), 4);
}

TEST_F(ParticleSystemTest, OneShotEndsWhenItsLastParticleDies) {
    ParticleSystemSettings s = Steady(10.0f, 0.5f);
    s.loop = false;
    // Emission ends between the tenth and eleventh step, so exactly ten particles are born.
    s.duration = 1.05f;
    ParticleSystem& fx = Make(s);
    Run(10);
    EXPECT_EQ(fx.ParticleCount(), 5);  // ten emitted, the first five gone
    // At 1.2 s emission is over and only the particles born after about 0.7 s remain. The system
    // still counts as playing until the last of them dies, which has happened by 1.6 s.
    Run(2);
    EXPECT_TRUE(fx.IsPlaying());  // no more emission, but particles are left
    EXPECT_LT(fx.ParticleCount(), 5);
    Run(4);
    EXPECT_EQ(fx.ParticleCount(), 0);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(fx.IsAlive());
    fx.Play();  // a new cycle from the start
    Run(3);
    EXPECT_EQ(fx.ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, ConeOfZeroAngleShootsAlongTheObjectsForwardAxisAndGravityPulls) {
    ParticleSystemSettings s = Steady(0.0f, 100.0f);
    // With no angle and no radius nothing random is left: the particle starts at the object's
    // origin and flies straight along its local z axis.
    s.shapeAngle = 0.0f;
    s.shapeRadius = 0.0f;
    s.startSpeed = 2.0f;
    s.gravityModifier = 1.0f;
    ParticleSystem& fx = Make(s);
    fx.GetObject().GetTransform().SetPosition({5, 0, 0});
    fx.GetObject().GetTransform().SetEulerAngles({0, 90, 0});  // local +z is world +x
    fx.Emit(1);
    Run(10);  // 1 s
    // Particle positions are local to the object, so they are carried into world space first: 5 +
    // 2 m/s x 1 s gives x = 7. Within this test the name now hides the fixture's world.
    const Vector3 world = fx.GetObject().GetTransform().TransformPoint(fx.Particles()[0].position);
    EXPECT_NEAR(world.x, 7.0f, 1e-3f);
    EXPECT_NEAR(world.z, 0.0f, 1e-3f);
    // Semi-implicit steps of 0.1 s: y = -g * dt^2 * (1 + 2 + ... + 10).
    EXPECT_NEAR(world.y, -9.81f * 0.01f * 55.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, SphereShootsOutwardFromInsideItsRadius) {
    ParticleSystemSettings s = Steady(0.0f, 100.0f);
    s.shape = ParticleShape::Sphere;
    s.shapeRadius = 2.0f;
    ParticleSystem& fx = Make(s);
    fx.Emit(200);
    // Tracks the smallest z share of a velocity, the cosine of its angle to the forward axis.
    // Below -0.5 means that some particle flies more than 120 degrees away from forward.
    float lowestZ = 1.0f;
    for (const auto& p : fx.Particles()) {
        EXPECT_LE(p.position.Magnitude(), 2.0f + 1e-4f);
        EXPECT_NEAR(p.velocity.Magnitude(), s.startSpeed, 1e-3f);
        lowestZ = std::min(lowestZ, p.velocity.z / s.startSpeed);
    }
    EXPECT_LT(lowestZ, -0.5f);  // every way, not only forward as a cone would
}

TEST_F(ParticleSystemTest, PlayStopAndClearReachChildSystems) {
    ParticleSystemSettings s = Steady(10.0f, 100.0f);
    s.playOnAwake = false;
    ParticleSystem& parent = Make(s, "Parent");
    ParticleSystem& child = world.CreateObject("Child", &parent.GetObject()).AddComponent<ParticleSystem>(s);
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    Run(2);
    EXPECT_EQ(child.ParticleCount(), 2);
    // Passing false limits the call to the parent itself, so the child plays on; the calls without
    // an argument reach the child as well.
    parent.Stop(false);
    EXPECT_TRUE(child.IsPlaying());
    parent.Clear();
    EXPECT_EQ(child.ParticleCount(), 0);
    parent.Stop();
    EXPECT_FALSE(child.IsPlaying());
    EXPECT_FALSE(parent.IsAlive());
    // The child alone now has a particle. IsAlive counts children by default, so the parent
    // reports alive although it has none of its own.
    child.Emit(1);
    EXPECT_TRUE(parent.IsAlive());
    EXPECT_FALSE(parent.IsAlive(false));
}

TEST_F(ParticleSystemTest, DrawnAsCameraFacingQuadsHeadless) {
    Object& eye = world.CreateObject("Eye");
    eye.GetTransform().SetPosition({0, 0, -10});
    eye.AddComponent<Camera>();
    auto backend = std::make_shared<RecordingBackend>();
    RenderDevice& device = world.Service<RenderDevice>();
    device.SetBackend(backend);
    ParticleSystemSettings s = Steady(0.0f, 100.0f);
    s.startSpeed = 0.0f;
    ParticleSystem& fx = Make(s);
    // A system without particles leaves no draw record at all, rather than an empty one.
    world.Step(0.1);
    EXPECT_EQ(device.FindDrawn("Fx"), nullptr);  // nothing to draw yet

    fx.Emit(3);
    world.Step(0.1);
    const RenderDevice::DrawRecord* drawn = device.FindDrawn("Fx");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->kind, RendererKind::Particles);
    EXPECT_TRUE(drawn->blended);
    EXPECT_GT(drawn->screenRect.width, 0.0f);
    // All particles go out in one command with four vertices each, so 3 particles make 12
    // vertices.
    ASSERT_EQ(backend->commands.size(), 1u);
    EXPECT_TRUE(backend->commands[0].billboard);
    EXPECT_EQ(backend->commands[0].vertices, 12u);

    // The quads are refilled every frame in storage kept between frames: each frame shows exactly the
    // particles alive then, as their number grows, shrinks and grows again.
    struct Frame {
        int emit;
        bool clear;
        std::size_t vertices;
    };
    // Starting from the 3 already alive: 5 more make 8 and 32 vertices, none added keeps 32,
    // clearing gives no command, then 1 makes 4 and 10 more make 11 and 44.
    for (const Frame& f : {Frame{5, false, 32}, Frame{0, false, 32}, Frame{0, true, 0}, Frame{1, false, 4},
                           Frame{10, false, 44}}) {
        if (f.clear) {
            fx.Clear();
        }
        fx.Emit(f.emit);
        world.Step(0.1);
        if (f.vertices == 0) {
            EXPECT_EQ(device.FindDrawn("Fx"), nullptr);
            EXPECT_TRUE(backend->commands.empty());
            continue;
        }
        ASSERT_EQ(backend->commands.size(), 1u);
        EXPECT_EQ(backend->commands[0].vertices, f.vertices);
    }
}

// A system holds the storage for its maximum from when it is made, and a copy (a pooled effect made at
// load) from when it is copied: at its cap it goes on emitting as particles die, in the same storage, and
// its quads alternate between the same two lists.
TEST_F(ParticleSystemTest, AtItsMaximumItKeepsEmittingInTheStorageItWasMadeWith) {
    Object& eye = world.CreateObject("Eye");
    eye.GetTransform().SetPosition({0, 0, -10});
    eye.AddComponent<Camera>();
    auto backend = std::make_shared<RecordingBackend>();
    world.Service<RenderDevice>().SetBackend(backend);
    ParticleSystemSettings s = Steady(100.0f, 0.5f);  // 50 alive if it could: twice the cap
    s.startSpeed = 0.0f;
    s.maxParticles = 25;
    // Both systems stay empty until Play, so the capacity and address read below are those from
    // before the first particle.
    s.playOnAwake = false;
    ParticleSystem& original = Make(s, "Template");
    Object& clone = world.Instantiate(original.GetObject());
    ASSERT_NE(clone.GetComponent<ParticleSystem>(), nullptr);
    ParticleSystem& copy = *clone.GetComponent<ParticleSystem>();
    original.GetObject().SetActive(false);
    clone.SetName("Fx");

    for (const ParticleSystem* fx : {&original, &copy}) {
        EXPECT_GE(fx->Particles().capacity(), 25u);
    }
    // If the list ever had to grow, its elements would move and this address would no longer
    // match.
    const ParticleSystem::Particle* storage = copy.Particles().data();
    copy.Play();
    std::vector<const void*> quadStorage;
    int births = 0;
    for (int frame = 0; frame < 30; ++frame) {
        world.Step(0.1);
        // The rate offers 10 particles per step, so the count goes 10, 20, 25 and reaches the cap
        // on the third frame.
        if (frame < 3) {
            continue;  // filling up to the cap
        }
        ASSERT_EQ(copy.ParticleCount(), 25) << "frame " << frame;
        EXPECT_EQ(copy.Particles().data(), storage) << "frame " << frame;
        // Still emitting: whenever particles die, newborn ones take their places (at most two frames pass
        // without a birth, while a cohort of the cap ages).
        float youngest = 1.0f;
        for (const ParticleSystem::Particle& p : copy.Particles()) {
            youngest = std::min(youngest, p.age);
        }
        EXPECT_LT(youngest, 0.2f + 1e-4f) << "frame " << frame;
        // An age of zero marks a particle born in this very step. Groups of 10, 10 and 5 come
        // round every five frames, so about three frames in five see a birth, roughly 15 of 27;
        // asking for 13 leaves some slack.
        births += youngest < 1e-6f ? 1 : 0;
        ASSERT_EQ(backend->commands.size(), 1u);
        EXPECT_EQ(backend->commands[0].vertices, 100u);
        // Collects the distinct addresses. A fresh allocation each frame could add more than the
        // two lists allowed at the end.
        if (std::find(quadStorage.begin(), quadStorage.end(), backend->commands[0].vertexStorage) == quadStorage.end()) {
            quadStorage.push_back(backend->commands[0].vertexStorage);
        }
    }
    EXPECT_GE(births, 13);  // of 27 frames at the cap
    EXPECT_LE(quadStorage.size(), 2u);
}

// A cap raised after the system was made takes effect at once: it fills up to the new cap.
TEST_F(ParticleSystemTest, ACapRaisedLaterIsReachedAtOnce) {
    ParticleSystemSettings s = Steady(0.0f, 100.0f);
    s.maxParticles = 4;
    ParticleSystem& fx = Make(s);
    fx.Emit(10);
    EXPECT_EQ(fx.ParticleCount(), 4);
    // Main gives access to the live settings, so the next Emit already obeys the change: of the 10
    // requested, 8 fit beside the 4 alive.
    fx.Main().maxParticles = 12;
    fx.Emit(10);
    EXPECT_EQ(fx.ParticleCount(), 12);
    EXPECT_GE(fx.Particles().capacity(), 12u);
}

}  // namespace
}  // namespace engine
