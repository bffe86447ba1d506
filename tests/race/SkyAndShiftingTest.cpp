/*
 * Checks a sky object that follows the car at a fixed offset and a texture offset that runs on
 * game time. The sky has to survive the destruction of the car it follows. The shifter is tested
 * first through OffsetAt with a table of values, then inside a world whose master clock is paused.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "race/camera/KorvaneSkyManager.h"
#include "race/road/TextureShifter.h"

namespace {

TEST(KorvaneSkyManager, FollowsTheCarAndFindsTheNewOneWhenItGoes) {
    engine::World world;
    world.GetTime().UseManualSource();
    engine::Object& car = world.CreateObject("Car");
    car.SetTag("Player");
    car.GetTransform().SetPosition({1, 0, 100});
    engine::Object& sky = world.CreateObject("Sky");
    auto& manager = sky.AddComponent<KorvaneSkyManager>();
    manager.controller = car.GetHandle();
    manager.startOffset = {0, -5, 10};
    world.Step(0.05);
    // The car's z of 100 plus the offset of 10.
    EXPECT_EQ(sky.GetTransform().Position().z, 110.0f);
    EXPECT_EQ(sky.GetTransform().Position().y, -5.0f);

    // The race swaps the car: the old one goes, a new one tagged "Player" takes its place.
    world.DestroyImmediate(car);
    engine::Object& next = world.CreateObject("Car2");
    next.SetTag("Player");
    next.GetTransform().SetPosition({0, 0, 300});
    // The controller handle still belongs to the destroyed car, so the tag is what leads to the
    // new one. A single step must bring the sky to 300 + 10 = 310.
    world.Step(0.05);
    EXPECT_EQ(sky.GetTransform().Position().z, 310.0f);
}

TEST(TextureShifter, OffsetsBySmoothAndSteppedTime) {
    struct Case {
        float time;
        bool smooth;
        float dt;
        engine::Vector2 shift;
        engine::Vector2 scale;
        engine::Vector2 expected;
    };
    const Case cases[] = {
        {1.9f, false, 0.5f, {0.25f, 0.0f}, {1, 1}, {0.75f, 0.0f}},
        {2.0f, false, 0.5f, {0.25f, 0.0f}, {1, 1}, {0.0f, 0.0f}},
        {1.5f, true, 1.0f, {0.5f, 0.25f}, {1, 1}, {0.75f, 0.375f}},
        {3.0f, true, 1.0f, {0.1f, 0.3f}, {1, -1}, {0.3f, 0.0f}},  // a flipped axis never moves
        {3.0f, false, 0.0f, {0.25f, 0.0f}, {1, 1}, {0.0f, 0.0f}},  // no period: the lowest step count
        {3.0f, true, 0.0f, {0.25f, 0.0f}, {1, 1}, {0.0f, 0.0f}},   // no period, smooth: rests at 0
    };
    for (const Case& c : cases) {
        const engine::Vector2 v = TextureShifter::OffsetAt(c.time, c.smooth, c.dt, c.shift, c.scale);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.time << " s";
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.time << " s";
    }
}

TEST(TextureShifter, StandsStillWhileTheGameIsPaused) {
    engine::World world;
    world.GetTime().UseManualSource();
    world.CreateObject("TimeManager").AddComponent<TimeManager>();
    engine::Object& water = world.CreateObject("Water");
    auto& renderer = water.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Plane);
    auto& shifter = water.AddComponent<TextureShifter>();
    shifter.shift = {0.1f, 0.0f};
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 30.0);
    }
    // A copy of the number, so the later frames cannot change what it is compared with.
    const float moving = renderer.GetMaterial().textureOffset.x;
    EXPECT_GT(moving, 0.0f);
    TimeManager::Instance()->MasterSource()->Pause();
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 30.0);
    }
    // The world went on stepping for another second; an exact match is asked for because paused
    // time must add nothing at all.
    EXPECT_EQ(renderer.GetMaterial().textureOffset.x, moving);
}

}  // namespace
