#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "content/GameScenes.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "tests/support/data/SimulatedProcessFixture.h"

/// The game's own scenes loaded headless on a manual clock, in a simulated process of their own, with the first
/// run's tutorial marked as played so that the run races at once. With a seed, the run's random streams are
/// seeded from it as `--seed` would (the run seed before is put back afterwards).
class GameScenesFixture : public SimulatedProcessFixture {
protected:
    explicit GameScenesFixture(const char* folderPrefix, std::optional<std::uint32_t> seed = std::nullopt)
        : SimulatedProcessFixture(folderPrefix), seedBefore(engine::Random::RunSeed()), seeded(seed.has_value()) {
        if (seed.has_value()) {
            engine::Random::Seed(*seed);
        }
        PlayerPersistentData::ResetInstance();
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        content::GameScenes::Register(*world);
        EncryptedPlayerPrefs::SetInt("tut_act", 0);
        world->LoadScene(content::GameScenes::kFirstScene);
    }
    ~GameScenesFixture() override {
        world.reset();
        PlayerPersistentData::ResetInstance();
        if (seeded) {
            engine::Random::Seed(seedBefore);
        }
    }

    /// Frames of 1/60 s until the race runs; false when it never starts.
    bool UntilRacing() {
        for (int i = 0; i < 20000; ++i) {
            if (const KorvaneGameplay* gameplay = KorvaneGameplay::Instance(); gameplay != nullptr && gameplay->Gameplaystarted()) {
                return true;
            }
            world->Step(1.0 / 60.0);
        }
        return false;
    }

    std::uint32_t seedBefore;
    bool seeded;

    std::unique_ptr<engine::World> world;
};
