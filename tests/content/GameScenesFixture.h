#pragma once

#include <memory>

#include "content/GameScenes.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "engine/World.h"
#include "tests/support/data/SimulatedProcessFixture.h"

/// The game's own scenes loaded headless on a manual clock, in a simulated process of their own, with the first
/// run's tutorial marked as played so that the run races at once.
class GameScenesFixture : public SimulatedProcessFixture {
protected:
    explicit GameScenesFixture(const char* folderPrefix) : SimulatedProcessFixture(folderPrefix) {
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
    }

    std::unique_ptr<engine::World> world;
};
