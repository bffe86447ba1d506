/*
 * Checks how texture offsets are derived from the master clock and how the list of shifted
 * materials is kept. A test hands materials to the manager, steps the world by hand and reads the
 * offsets back from the same shared material objects. The offset is elapsed clock time divided by
 * the entry's period, times its shift, wrapped into zero to one; a stepped entry uses whole
 * periods only. The time manager must exist first, since its master clock supplies the time.
 */
#include "core/TexShiftManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/TimeManager.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/World.h"

namespace {

// Tests compare the offsets of several materials, so they rely on each call giving a separate
// object.
std::shared_ptr<engine::Material> NamedMaterial(const char* name) {
    auto m = engine::Material::Default();
    m->name = name;
    return m;
}

class TexShiftManagerTest : public ::testing::Test {
protected:
    TexShiftManagerTest() {
        world.GetTime().UseManualSource();
        world.CreateObject("Time").AddComponent<TimeManager>();
    }

    // AddMaterial keeps one entry per material, so a material repeated in descs ends up as a
    // single entry with the last values.
    TexShiftManager& MakeManager(std::vector<TexShiftDesc> descs = {}) {
        engine::Object& o = world.CreateObject("TexShift");
        auto& manager = o.AddComponent<TexShiftManager>();
        // Scene content arrives before waking; a runtime-made manager gets it the same way through AddMaterial.
        for (const TexShiftDesc& d : descs) {
            manager.AddMaterial(d.material, d.dt, d.shift.x, d.shift.y, d.smooth);
        }
        return manager;
    }

    /// Half a second of master-clock time (steps below the clock's 1/12 s limit).
    void RunHalfSecond() {
        for (int i = 0; i < 10; ++i) {
            world.Step(0.05);
        }
    }

    engine::World world;
};

// After 0.5 s the smooth entry is at 0.5 / 2 = 0.25 of its period, giving (0.25, 0.125). The
// stepped one has 0.5 / 0.2 = 2.5 periods, cut to 2, giving 2 × 0.3 = 0.6.
TEST_F(TexShiftManagerTest, SmoothAndSteppedShiftsFollowTheMasterClock) {
    auto smooth = NamedMaterial("smooth");
    auto stepped = NamedMaterial("stepped");
    MakeManager({{smooth, 2.0f, {1.0f, 0.5f}, true}, {stepped, 0.2f, {0.3f, 0.0f}, false}});
    RunHalfSecond();
    ASSERT_NEAR(TimeManager::Instance()->MasterSource()->TotalTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(smooth->textureOffset.x, 0.25f, 1e-4f);
    EXPECT_NEAR(smooth->textureOffset.y, 0.125f, 1e-4f);
    EXPECT_NEAR(stepped->textureOffset.x, 0.6f, 1e-4f);  // two whole periods of 0.2 s
    EXPECT_EQ(stepped->textureOffset.y, 0.0f);
}

TEST_F(TexShiftManagerTest, OffsetsWrapIntoZeroToOneAndSkipAxesWithoutPositiveScale) {
    auto m = NamedMaterial("wrapped");
    // An axis with a scale of zero is skipped and keeps its offset.
    m->textureScale = {0.0f, 2.0f};
    MakeManager({{m, 0.1f, {1.0f, -0.7f}, true}});
    RunHalfSecond();  // v = (5, -3.5)
    EXPECT_EQ(m->textureOffset.x, 0.0f);
    // A negative value wraps upwards: -3.5 becomes 0.5, not -0.5.
    EXPECT_NEAR(m->textureOffset.y, 0.5f, 1e-3f);
}

TEST_F(TexShiftManagerTest, ZeroPeriods) {
    auto stepped = NamedMaterial("stepped");
    auto smooth = NamedMaterial("smooth");
    smooth->textureOffset = {0.3f, 0.3f};
    MakeManager({{stepped, 0.0f, {0.25f, 0.0f}, false}, {smooth, 0.0f, {1.0f, 1.0f}, true}});
    // Opened after the manager is set up, so it counts only warnings from the ten steps, where a
    // warning on every frame would show as 10.
    engine::LogCapture log;
    RunHalfSecond();
    // Stepped: the infinite count of periods is the smallest 32-bit integer, a whole number of shifts.
    EXPECT_EQ(stepped->textureOffset.x, 0.0f);
    // Smooth: no fraction to show; the offset stays, and the log says so once.
    EXPECT_EQ(smooth->textureOffset.x, 0.3f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

// The second call replaces period, shift and mode together; nothing of the first remains.
TEST_F(TexShiftManagerTest, AddingAMaterialTwiceKeepsOneEntryWithTheSecondValues) {
    auto m = NamedMaterial("road");
    TexShiftManager& manager = MakeManager();
    manager.AddMaterial(m, 1.0f, 1.0f, 0.0f, true);
    manager.AddMaterial(m, 2.0f, 0.0f, 1.0f, false);
    ASSERT_EQ(manager.texShiftDescs.size(), 1u);
    EXPECT_EQ(manager.texShiftDescs[0].dt, 2.0f);
    EXPECT_EQ(manager.texShiftDescs[0].shift, (engine::Vector2{0.0f, 1.0f}));
    EXPECT_FALSE(manager.texShiftDescs[0].smooth);
}

TEST_F(TexShiftManagerTest, RemovingResetsThatMaterialOnlyAndLeavesUnknownOnesAlone) {
    auto a = NamedMaterial("a");
    auto b = NamedMaterial("b");
    auto stranger = NamedMaterial("stranger");
    stranger->textureOffset = {0.4f, 0.4f};
    TexShiftManager& manager = MakeManager({{a, 2.0f, {1.0f, 0.0f}, true}, {b, 2.0f, {1.0f, 0.0f}, true}});
    RunHalfSecond();
    // A material the manager does not hold must keep its offset; only managed ones are reset to
    // zero.
    manager.RemoveMaterial(stranger.get());
    EXPECT_EQ(stranger->textureOffset, (engine::Vector2{0.4f, 0.4f}));
    manager.RemoveMaterial(a.get());
    EXPECT_EQ(a->textureOffset, (engine::Vector2{0.0f, 0.0f}));
    ASSERT_EQ(manager.texShiftDescs.size(), 1u);
    // The remaining entry is still found by its material after the list closed up.
    manager.AddMaterial(b, 4.0f, 1.0f, 0.0f, true);
    // A stale index after the removal would show here as a second entry or an unchanged period.
    EXPECT_EQ(manager.texShiftDescs.size(), 1u);
    EXPECT_EQ(manager.texShiftDescs[0].dt, 4.0f);
    RunHalfSecond();
    EXPECT_EQ(a->textureOffset.x, 0.0f);
    // The clock now reads 1.0 s, and 1 / 4 = 0.25. Offsets come from total time and not from added
    // steps, which would have given 0.25 + 0.125.
    EXPECT_NEAR(b->textureOffset.x, 0.25f, 1e-4f);
}

TEST_F(TexShiftManagerTest, SceneEntriesAreMappedWhenItWakesAndResetWhenItGoes) {
    auto m = NamedMaterial("sky");
    engine::Object* holder = nullptr;
    world.RegisterScene("level", [&](engine::World& w, engine::Scene&) {
        holder = &w.CreateObject("TexShift");
        auto& manager = holder->AddComponent<TexShiftManager>();
        // Writing the list directly bypasses AddMaterial, which is how one material can appear
        // twice.
        manager.texShiftDescs = {{m, 2.0f, {1.0f, 0.0f}, true}, {m, 4.0f, {1.0f, 0.0f}, true}};
    });
    // Has to be open before the scene loads, because the duplicate is reported when the manager
    // wakes.
    engine::LogCapture log;
    world.LoadScene("level", true);
    world.Step(0.05);
    ASSERT_NE(TexShiftManager::Instance(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);  // the material listed twice
    // The map holds the first entry, so an update reaches that one.
    TexShiftManager::Instance()->AddMaterial(m, 8.0f, 1.0f, 0.0f, true);
    EXPECT_EQ(TexShiftManager::Instance()->texShiftDescs[0].dt, 8.0f);
    EXPECT_EQ(TexShiftManager::Instance()->texShiftDescs[1].dt, 4.0f);
    RunHalfSecond();
    // Both entries write to this one material with different periods, so the exact value depends
    // on which is applied last.
    EXPECT_NE(m->textureOffset.x, 0.0f);
    // Destroying the holder must clear the instance and put the shared material back, as the
    // material outlives the manager.
    world.DestroyImmediate(*holder);
    EXPECT_EQ(TexShiftManager::Instance(), nullptr);
    EXPECT_EQ(m->textureOffset, (engine::Vector2{0.0f, 0.0f}));
}

}  // namespace
