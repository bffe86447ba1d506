/*
 * Checks how fireworks bursts are spread over time and over placeholder objects. The fixture sets
 * up an inactive template and five placeholders; a start puts copies of the template under the
 * placeholders, and stepping the world then sets them off in groups. Progress is read from the
 * particle systems found below the placeholders' parent and from the component's own counters.
 */
#include <gtest/gtest.h>

#include "race/objects/KorvaneFireworks.h"

#include "core/TimeManager.h"

#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

class KorvaneFireworksTest : public ::testing::Test {
protected:
    KorvaneFireworksTest() {
        engine::Log::SetEcho(false);
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& templ = world.CreateObject("Burst");
        engine::ParticleSystemSettings settings;
        settings.playOnAwake = false;
        settings.loop = false;
        templ.AddComponent<engine::ParticleSystem>(settings);
        // Inactive and outside the placeholders' parent, so the template itself never enters the
        // count in Playing.
        templ.SetActive(false);
        fireworks = &world.CreateObject("Fireworks").AddComponent<KorvaneFireworks>();
        fireworks->fireworksTemplate = templ.GetHandle();
        holders = &world.CreateObject("Placeholders");
        for (int i = 0; i < 5; ++i) {
            world.CreateObject("P" + std::to_string(i), holders).GetTransform().SetPosition({static_cast<float>(i), 2.0f, 0.0f});
        }
        world.Step(0.02);
    }
    [[nodiscard]] int Playing() const {
        int n = 0;
        for (engine::ParticleSystem* system : holders->GetComponentsInChildren<engine::ParticleSystem>()) {
            n += system->IsPlaying() ? 1 : 0;
        }
        return n;
    }
    // Steps until the summed time reaches the given seconds, so the last step may run slightly
    // past it.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.02f) {
            world.Step(0.02);
        }
    }

    engine::World world;
    KorvaneFireworks* fireworks = nullptr;
    engine::Object* holders = nullptr;
};

TEST_F(KorvaneFireworksTest, FivePlaceholdersBurstThreeThenTwo) {
    fireworks->StartFireworksEffect(5, holders->GetTransform());
    EXPECT_EQ(Playing(), 0);
    Run(0.5f);
    EXPECT_EQ(Playing(), 3);
    Run(0.22f);
    EXPECT_EQ(Playing(), 5);
    // Once the last burst is off, the timer rests at -1, the mark that nothing is waiting.
    EXPECT_FLOAT_EQ(fireworks->FireworksTimer(), -1.0f);
}

TEST_F(KorvaneFireworksTest, ACountBeyondThePlaceholdersBurstsEachOnceAndAStartAgainReplacesTheCopies) {
    engine::LogCapture log;
    fireworks->StartFireworksEffect(9, holders->GetTransform());
    EXPECT_EQ(fireworks->WaitingCount(), 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    // Asks for two of the five placeholders. The copies still number one per placeholder, while
    // the waiting count follows the request and drops from 5 to 2.
    fireworks->StartFireworksEffect(2, holders->GetTransform());
    world.Step(0.02);  // the first start's copies are destroyed at the end of the frame
    EXPECT_EQ(holders->GetComponentsInChildren<engine::ParticleSystem>(true).size(), 5u) << "one copy per placeholder";
    EXPECT_EQ(fireworks->WaitingCount(), 2);
}

}  // namespace
