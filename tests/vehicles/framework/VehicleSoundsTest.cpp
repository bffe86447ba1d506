/*
 * Runs a VehicleSounds component in small stepped worlds and compares its audio sources with the
 * state of the car that drives them. A test adds the component, hands it named clips and steps the
 * world once so that the sources exist, and only then asks for them. From there it changes inputs,
 * model fields, the ground or contacts and reads clip, volume, pitch and playing state. The gain
 * formula is also tested alone, on hand-built records and without stepping a world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "tests/vehicles/framework/VehicleTestWorld.h"
#include "vehicles/framework/VehicleSounds.h"

using engine::AudioSource;
using engine::Vector3;
using vehicle_test::VehicleTestWorld;
using Record = VehicleSounds::EngineSoundData;

namespace {

std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
    return std::make_shared<const engine::AudioClip>(name, std::vector<float>(4410, 0.1f));
}

class VehicleSoundsTest : public ::testing::Test, public VehicleTestWorld {
protected:
    // Call this before the first step, which is when the sources take up their clips. The order of
    // slideClips matters: the first entry is for a wheel without contact, the second for ordinary
    // ground.
    VehicleSounds& Sounds(engine::Object& car) {
        auto& s = car.AddComponent<VehicleSounds>();
        s.engineClip = Clip("engine");
        s.outOfTrackClip = Clip("offroad");
        s.slideClips = {Clip("slide_none"), Clip("slide_asphalt"), Clip("slide_grass")};
        s.impactClips = {Clip("impact_0"), Clip("impact_1")};
        s.ricochetClips = {Clip("ricochet_0")};
        s.nitroStartClip = Clip("nitro_start");
        s.nitroLoopClip = Clip("nitro_loop");
        return s;
    }
};

TEST_F(VehicleSoundsTest, InitMakesEachSourceAsItsTableSays) {
    engine::Object& car = FullCar();
    VehicleSounds& s = Sounds(car);
    Steps(1);
    struct Row {
        AudioSource* source;
        const char* clip;
        bool loop;
        float volume, minDistance, maxDistance;
        bool playing;
    };
    const Row rows[] = {
        {s.Source(VehicleSounds::Sounds::FR_LEFT), "slide_none", true, 0, 10, 30, true},
        {s.Source(VehicleSounds::Sounds::RR_RIGHT), "slide_none", true, 0, 10, 30, true},
        {s.Source(VehicleSounds::Sounds::ENGINE_1), "engine", true, 0, 0, 60, true},
        {s.OutOfTrackSource(), "offroad", true, 1, 6, 30, false},  // 40 asked: the audio layer keeps 0..1
        {s.CollisionSource(), "impact_0", false, 1, 5, 25, false},
        {s.NitroStartSource(), "nitro_start", false, 1, 5, 25, false},
        {s.NitroLoopSource(), "nitro_loop", true, 1, 5, 25, false},
        {s.RicochetSource(), "ricochet_0", false, 1, 5, 25, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clip);
        ASSERT_NE(r.source, nullptr);
        EXPECT_EQ(r.source->Clip()->Name(), r.clip);
        EXPECT_EQ(r.source->Loop(), r.loop);
        EXPECT_FLOAT_EQ(r.source->MinDistance(), r.minDistance);
        EXPECT_FLOAT_EQ(r.source->MaxDistance(), r.maxDistance);
        EXPECT_TRUE(r.source->IsSpatial());
        EXPECT_EQ(r.source->IsPlaying(), r.playing);
        // The tyre and engine loops already run, and their volume follows the car once a step is
        // done, so only the other five rows compare it.
        if (!r.loop || !r.playing) {
            EXPECT_FLOAT_EQ(r.source->Volume(), r.volume);
        }
    }
    ASSERT_EQ(s.EngineSoundDatas().size(), 1u);
    const Record& record = s.EngineSoundDatas()[0];
    // No record was supplied, so this one was built from the engine: its end lies 1000 rpm above
    // the limit.
    EXPECT_FLOAT_EQ(record.maxRPM, Full(car).GetEngine().rpmLimit + 1000.0f);
    EXPECT_FLOAT_EQ(record.fullGainMaxRPM, record.maxRPM);
    EXPECT_EQ(record.power, Record::PowerType::BOTH);
}

TEST_F(VehicleSoundsTest, EngineGainFollowsItsBandsAndBandsOfNoWidthStep) {
    Record r;
    r.minRPM = 1000;
    r.fullGainMinRPM = 2000;
    r.fullGainMaxRPM = 5000;
    r.maxRPM = 6000;
    r.power = Record::PowerType::ON;
    struct Case {
        float rpm, gain;
    };
    // The fades are linear: 1500 lies halfway between 1000 and 2000 and gives 0.5, and 5500 is
    // halfway through the fade-out from 5000 to 6000. Outside 1000 to 6000 the record is silent.
    for (const Case& c : {Case{500, 0}, Case{1500, 0.5f}, Case{3000, 1}, Case{5500, 0.5f}, Case{6500, 0}}) {
        SCOPED_TRACE(c.rpm);
        EXPECT_NEAR(VehicleSounds::EngineGain(r, c.rpm, 1.0f, 0.0f), c.gain, 1e-5f);
    }
    // Throttle and power type.
    EXPECT_NEAR(VehicleSounds::EngineGain(r, 3000, 0.25f, 0.0f), 0.25f, 1e-6f);
    r.power = Record::PowerType::OFF;
    EXPECT_NEAR(VehicleSounds::EngineGain(r, 3000, 0.25f, 0.0f), 0.75f, 1e-6f);
    r.power = Record::PowerType::BOTH;
    // This comes to 0.6875 + 0.36 = 1.0475: the function does not cap the gain at 1.
    EXPECT_NEAR(VehicleSounds::EngineGain(r, 3000, 0.5f, 1.0f), 0.5f * 2.5f * 0.55f + 0.36f, 1e-6f);
    // The built-in record's fade-in has no width (1 to 1), nor its fade-out: steps, never NaN.
    Record step;
    step.minRPM = step.fullGainMinRPM = 1;
    step.fullGainMaxRPM = step.maxRPM = 8000;
    step.power = Record::PowerType::ON;
    for (float rpm : {0.5f, 1.0f, 8000.0f, 8000.5f}) {
        SCOPED_TRACE(rpm);
        const float g = VehicleSounds::EngineGain(step, rpm, 1.0f, 0.0f);
        EXPECT_TRUE(std::isfinite(g));
        EXPECT_FLOAT_EQ(g, rpm >= 1.0f && rpm <= 8000.0f ? 1.0f : 0.0f);
    }
}

TEST_F(VehicleSoundsTest, TheEngineSoundFollowsRpmAndThrottle) {
    Ground();
    engine::Object& car = FullCar();
    VehicleSounds& s = Sounds(car);
    Steps(30);
    AudioSource& engineSource = *s.Source(VehicleSounds::Sounds::ENGINE_1);
    const float rpm = Full(car).GetEngine().RPM();
    // At 3200 rpm, for example, the pitch would be 0.75; the tolerance of 0.01 covers 64 rpm.
    EXPECT_NEAR(engineSource.Pitch(), rpm / 6400.0f + 0.25f, 0.01f);
    const float idle = engineSource.Volume();
    EXPECT_NEAR(idle, (Full(car).GetEngine().Throttle() * 0.55f + 0.36f) * 0.6f, 0.01f);  // one BOTH record
    Inputs(car).SetThrottle(1.0f);
    Steps(60);
    EXPECT_GT(engineSource.Volume(), idle + 0.2f);
    EXPECT_GT(engineSource.Pitch(), 0.6f);

    // A single record of another type is normalised by the sum of gains: full volume whenever it sounds.
    s.EngineSoundDatas()[0].power = Record::PowerType::ON;
    Inputs(car).SetThrottle(0.2f);
    Steps(2);
    // The throttle cancels out: a lone gain of 0.2 divided by a sum of 0.2 is 1, and only the 0.6
    // scale remains. A BOTH record would give (0.2 × 0.55 + 0.36) × 0.6, about 0.28.
    EXPECT_NEAR(engineSource.Volume(), 0.6f, 1e-4f);
    // No sample rpm: the pitch is left alone and told once.
    engine::LogCapture log;
    s.EngineSoundDatas()[0].sampleRPM = 0.0f;
    Steps(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(std::isfinite(engineSource.Pitch()));
}

TEST_F(VehicleSoundsTest, TyresSlideOnTheirSurfaceAndOnlyWhileOnTheGround) {
    Ground();
    engine::Object& car = FullCar();
    VehicleSounds& s = Sounds(car);
    Steps(30);
    Inputs(car).SetThrottle(1.0f);
    Steps(25);  // the launch spins the rear tyres
    AudioSource& rear = *s.Source(VehicleSounds::Sounds::RR_LEFT);
    EXPECT_EQ(rear.Clip()->Name(), "slide_asphalt");
    // Tyre 2 is the left rear wheel. A slide of 1.0 gives 0.7, while 1.5 would give 1.05 and is
    // held at 1.
    EXPECT_NEAR(rear.Volume(), std::min(Full(car).GetTyre(2).Slide() * 0.7f, 1.0f), 1e-3f);
    // Rules out a match of two zeros: the tyre has to slide by more than about 0.43.
    EXPECT_GT(rear.Volume(), 0.3f);
    EXPECT_TRUE(rear.IsPlaying());

    // In the air no wheel has contact: the first clip, and silence while the vehicle is off the ground.
    Body(car).SetIsKinematic(true);
    car.GetTransform().SetPosition({0, 30, 0});
    Steps(2);
    EXPECT_FALSE(Full(car).IsOnGround());
    EXPECT_EQ(rear.Clip()->Name(), "slide_none");
    EXPECT_FLOAT_EQ(rear.Volume(), 0.0f);
}

TEST_F(VehicleSoundsTest, GrassStartsTheOffRoadLoopAndNitroItsSounds) {
    engine::Object& grass = Ground();
    grass.SetTag("Grass");
    engine::Object& car = FullCar();
    VehicleSounds& s = Sounds(car);
    Steps(30);
    Full(car).dynamicStart = 30.0f;
    Steps(2);
    EXPECT_TRUE(s.OutOfTrackSource()->IsPlaying());
    EXPECT_FALSE(s.NitroLoopSource()->IsPlaying());
    Full(car).nitroEnginePower = 0.5f;
    Steps(1);
    EXPECT_TRUE(s.NitroLoopSource()->IsPlaying());
    EXPECT_TRUE(s.NitroStartSource()->IsPlaying());
    Full(car).nitroEnginePower = 0.0f;
    grass.SetTag("Untagged");
    Steps(1);
    EXPECT_FALSE(s.NitroLoopSource()->IsPlaying());
    EXPECT_FALSE(s.OutOfTrackSource()->IsPlaying());

    // The message takes effect at once, so no step comes before the checks; a further step could
    // raise the engine's volume again.
    car.SendMessage("ResetSounds");
    EXPECT_FALSE(s.Source(VehicleSounds::Sounds::FR_LEFT)->IsPlaying());
    EXPECT_FLOAT_EQ(s.Source(VehicleSounds::Sounds::ENGINE_1)->Volume(), 0.0f);
}

TEST_F(VehicleSoundsTest, AWheelWithoutContactTakesTheFirstClipWhileTheOthersSlideOnTheirSurface) {
    // Ground under the left wheels only; the body is held where it stands, so it does not tip over.
    engine::Object& strip = world.CreateObject("ground");
    // The box spans x from -2.5 to -0.5 with its top at y = 0, so the right wheels, at positive x,
    // have nothing beneath them.
    strip.GetTransform().SetPosition({-1.5f, -0.5f, 0});
    strip.AddComponent<engine::BoxCollider>(Vector3{2, 1, 20});
    engine::Object& car = FullCar();
    Body(car).SetIsKinematic(true);
    VehicleSounds& s = Sounds(car);
    Steps(5);
    ASSERT_TRUE(Full(car).IsOnGround());
    ASSERT_TRUE(Full(car).WheelOnGround(0));
    ASSERT_FALSE(Full(car).WheelOnGround(1));
    const AudioSource& right = *s.Source(VehicleSounds::Sounds::FR_RIGHT);
    EXPECT_EQ(right.Clip()->Name(), "slide_none");
    // Silence is decided for the whole car, not per wheel: this wheel hangs free, yet its volume
    // follows its slide because the car counts as on the ground.
    EXPECT_FLOAT_EQ(right.Volume(), std::min(Full(car).GetTyre(1).Slide() * 0.7f, 1.0f));
    EXPECT_EQ(s.Source(VehicleSounds::Sounds::FR_LEFT)->Clip()->Name(), "slide_asphalt");
}

// Collisions: a body carrying the sounds slides into a static box whose name and the contact's speed vary.
class VehicleSoundsCollisionTest : public ::testing::Test, public VehicleTestWorld {};

TEST_F(VehicleSoundsCollisionTest, ImpactsPlayByTheirSpeedButRampsNeverCount) {
    // played tells whether the sound starts, timeTaken whether the contact is recorded as the last
    // collision. A contact that is too soft or a landing is recorded but silent, whereas a ramp
    // leaves no trace at all.
    struct Case {
        const char* name;
        Vector3 velocity;
        bool played;
        bool timeTaken;
    };
    const Case cases[] = {
        {"wall", {0, 0, 6}, true, true},
        {"ramp_01", {0, 0, 6}, false, false},
        {"wall", {0, 0, 0.5f}, false, true},   // too soft
        {"wall", {0, -3, 6}, false, true},     // landing on it, not running into it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + std::to_string(c.velocity.y) + std::to_string(c.velocity.z));
        VehicleTestWorld w;
        engine::Physics::SetGravity({});
        engine::Object& wall = w.world.CreateObject(c.name);
        // The near face stands at z = 2.5 and the wall reaches from y = -2 to 2. The falling case
        // drops at most 1.25 m on the way there, so it still strikes the face.
        wall.GetTransform().SetPosition({0, 0, 3});
        wall.AddComponent<engine::BoxCollider>(Vector3{4, 4, 1});
        engine::Object& car = w.world.CreateObject("car");
        car.AddComponent<engine::BoxCollider>();
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetVelocity(c.velocity);
        auto& s = car.AddComponent<VehicleSounds>();
        s.impactClips = {Clip("impact_0")};
        // This step creates the collision source, which the loop condition below dereferences.
        w.Steps(1);
        w.world.GetTime().Advance(2.0);  // well past the start, so the 1 s wait is over
        // 300 steps are 6 s, in which the slowest body covers 3 m, enough to reach the wall.
        // Leaving as soon as the source plays keeps the short clip from ending before the check.
        for (int i = 0; i < 300 && !s.CollisionSource()->IsPlaying(); ++i) {
            w.Steps(1);
        }
        EXPECT_EQ(s.CollisionSource()->IsPlaying(), c.played);
        EXPECT_EQ(s.LastCollisionTime() > -1000.0f, c.timeTaken);
        if (c.played) {
            EXPECT_FLOAT_EQ(s.CollisionSource()->Volume(), 1.0f);  // 6 m/s × 5, kept within 0..1
        }
    }
}

TEST_F(VehicleSoundsCollisionTest, AShotPlaysARicochet) {
    engine::Object& car = world.CreateObject("car");
    auto& s = car.AddComponent<VehicleSounds>();
    s.ricochetClips = {Clip("ricochet_0"), Clip("ricochet_1")};
    Steps(1);
    car.SendMessage("Shooted");
    EXPECT_TRUE(s.RicochetSource()->IsPlaying());
    // rfind with position 0 is a prefix test, so either of the two clips is accepted.
    EXPECT_EQ(s.RicochetSource()->Clip()->Name().rfind("ricochet_", 0), 0u);
}

}  // namespace
