#pragma once

#include "tests/support/data/SavedStateFixture.h"
#include "tests/support/faces/FakeUIRoot.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/gameplay/UISharedData.h"
#include "race/level/LevelRoot.h"
#include "race/spawning/KorvaneSpawnManager.h"

#include "core/TimeManager.h"
#include "faces/GameLayers.h"

#include "engine/platform/Preferences.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <functional>
#include <string>

// The world the race's tests and those of the layers above stand on: the saved state and the plain
// preferences in the test's own folder, the game's physics layers, a configuration loader when the test
// gives a game-data document, the time manager, and frames of a fixed length. BuildRace adds the race
// itself: the kept level root with the race controller's object, the screens' root with the run's shared
// data and the player's car, which the caller equips.
class RaceWorld : public SavedStateFixture {
protected:
    /// With a document, a loader reads it; the player's record is loaded by the caller when it wants it.
    explicit RaceWorld(const std::string& gameData = {}) {
        engine::Preferences::Default().Open(dir / "plain.json");
        GameLayers::Register();
        if (!gameData.empty()) {
            StartLoader(gameData);
        }
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
    }
    ~RaceWorld() override { engine::Preferences::Default().Open(dir / "unused.json"); }

    using Equip = std::function<void(engine::Object&)>;

    /// The level root (equipped by `equipLevel` before anything is placed under it), the race controller's
    /// object with the environment and the spawner, the screens' root with the run's shared data, and the
    /// car "Player" under the level root, equipped by `equipCar` before the race controller wakes and
    /// looks for it.
    void BuildRace(const Equip& equipCar, const Equip& equipLevel = {}) {
        level = &world.CreateObject("LevelRoot");
        level->AddComponent<LevelRoot>();
        if (equipLevel) {
            equipLevel(*level);
        }
        managers = &world.CreateObject("GameplayManagers", level);
        managers->SetTag("GameplayManagers");
        environment = &managers->AddComponent<KorvaneEnvironment>();
        spawner = &managers->AddComponent<KorvaneSpawnManager>();
        engine::Object& ui = world.CreateObject("UIRoot");
        uiRoot = &ui.AddComponent<FakeUIRoot>();
        shared = &ui.AddComponent<UISharedData>();
        car = &world.CreateObject("Player", level);
        car->SetTag("Player");
        if (equipCar) {
            equipCar(*car);
        }
        gameplay = &managers->AddComponent<KorvaneGameplay>();
    }

    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            world.Step(dt);
        }
    }
    /// Frames for `seconds` of game time.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += dt) {
            world.Step(dt);
        }
    }
    /// Steps until the predicate holds, at most `limit` frames; whether it came true.
    template <class F>
    bool FramesUntil(F predicate, int limit = 2000, double dt = 1.0 / 60.0) {
        for (int i = 0; i < limit; ++i) {
            if (predicate()) {
                return true;
            }
            world.Step(dt);
        }
        return predicate();
    }

    engine::Object* level = nullptr;
    engine::Object* managers = nullptr;
    engine::Object* car = nullptr;
    KorvaneEnvironment* environment = nullptr;
    KorvaneSpawnManager* spawner = nullptr;
    KorvaneGameplay* gameplay = nullptr;
    FakeUIRoot* uiRoot = nullptr;
    UISharedData* shared = nullptr;
};
