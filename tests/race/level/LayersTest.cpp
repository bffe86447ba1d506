/*
 * Checks the table that turns layer names into mask bits and ties those bits to engine layers.
 * Names take bits in order of registration, and StringToMask() joins the bits of names separated
 * by semicolons. The first two tests use a bare Layers; the third takes the one LevelRoot builds
 * from layersName in Initialize(), because mapping moves the objects indexed there.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Log.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/World.h"
#include "faces/GameLayers.h"
#include "race/level/Layers.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"

namespace {

using XOL::Level::Layers;

TEST(LayersTest, NamesGetBitsInOrderAndTextsMapToMasks) {
    Layers layers;
    EXPECT_EQ(layers.Register("Road"), 1);
    EXPECT_EQ(layers.Register("Cars"), 2);
    EXPECT_EQ(layers.Register("Props"), 4);
    EXPECT_TRUE(layers.Exist("Cars"));
    EXPECT_FALSE(layers.Exist("cars"));
    EXPECT_EQ(layers.Count(), 3);
    EXPECT_EQ(layers.Item(1), "Cars");
    EXPECT_EQ(layers.Item(3), "");

    struct Case {
        const char* text;
        int mask;
    };
    const Case cases[] = {
        {"Road", 1},
        {"Road;Cars", 3},
        {"Props;Road", 5},
        {"Road;Nowhere", 1 | static_cast<int>(1u << 31)},  // an unregistered name lands on bit 31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(layers.StringToMask(c.text), c.mask);
    }
}

TEST(LayersTest, TheThirtySecondNameTakesTheTopBitAndAThirtyThirdIsRefused) {
    Layers layers;
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(layers.Register("L" + std::to_string(i)), 1 << i);
    }
    // The shift is done on an unsigned value because bit 31 is the sign bit of int; the resulting
    // mask is negative but still a single bit.
    EXPECT_EQ(layers.Register("L31"), static_cast<int>(1u << 31));
    engine::LogCapture log;
    EXPECT_EQ(layers.Register("L32"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(layers.Count(), 32);
    EXPECT_EQ(layers.StringToMask("L0"), 1);  // not shadowed by the refused name
}

TEST(LayersTest, MappingAMaskMovesTheIndexedObjectsThatShareABit) {
    engine::World world;
    auto& level = world.CreateObject("Level");
    auto& root = level.AddComponent<LevelRoot>();
    root.worldBoundsMin = {-100, -10, -100};
    root.worldBoundsMax = {100, 10, 100};
    root.layersName = {"Road", "Cars"};
    auto& road = world.CreateObject("road", &level).AddComponent<LevelObject>();
    road.SetLayersMask(1);
    auto& car = world.CreateObject("car", &level).AddComponent<LevelObject>();
    car.GetObject().GetTransform().SetPosition({5, 0, 5});
    car.SetLayersMask(2);
    root.Initialize();
    Layers& layers = *root.Layers();

    // -1 stands for "not mapped", in this direction and in GetMappedMask() further down.
    EXPECT_EQ(layers.GetEngineLayer(1), -1);
    GameLayers::Register();
    layers.MapToEngineLayer(2, "Player");
    EXPECT_EQ(car.GetObject().Layer(), GameLayers::kPlayer);
    EXPECT_EQ(road.GetObject().Layer(), engine::PhysicsLayers::kDefault);
    EXPECT_EQ(layers.GetMappedMask(GameLayers::kPlayer), 2);
    EXPECT_EQ(layers.GetEngineLayer(2), GameLayers::kPlayer);

    // The layer is reset by hand so that a repeated mapping which moved the car again would show
    // as kPlayer.
    car.GetObject().SetLayer(0);
    layers.MapToEngineLayer(2, GameLayers::kPlayer);  // already mapped there: nothing moves
    layers.MapToEngineLayer(0, GameLayers::kBlocks);  // mask 0: nothing
    EXPECT_EQ(car.GetObject().Layer(), 0);
    EXPECT_EQ(layers.GetMappedMask(GameLayers::kBlocks), -1);

    engine::LogCapture log;
    layers.MapToEngineLayer(1, 32);
    EXPECT_EQ(layers.GetMappedMask(-1), 0);
    EXPECT_EQ(layers.GetMappedMask("no such layer"), 0);
    // One warning for each bad argument: engine layer 32, engine layer -1 and the unknown name.
    // The two failed lookups answer 0, unlike the -1 of a valid but unmapped layer.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_EQ(road.GetObject().Layer(), engine::PhysicsLayers::kDefault);
}

}  // namespace
