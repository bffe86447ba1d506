#pragma once

#include "race/tutorial/KorvaneTutorialManager.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

// The first run's tutorial manager on an object of its own for the scope of a test, in one of the states the
// race and the screens ask about: playing, or played (a popup was shown in this game and the tutorial is
// over). The object goes with the scope, so that afterwards no tutorial runs.
class ScopedTutorial final {
public:
    enum class State { Playing, Played };

    explicit ScopedTutorial(engine::World& world, State state = State::Playing) : world(world) {
        engine::Object& object = world.CreateObject("TutorialManager");
        holder = object.GetHandle();
        manager = &object.AddComponent<KorvaneTutorialManager>();
        manager->SetTutorialActive(true);
        if (state == State::Played) {
            manager->ShowTutorial();  // its first popup: this game has shown the tutorial
            manager->StopRallenty();
            manager->StopTutorial();
            manager->SetTutorialActive(false);
        }
    }
    ~ScopedTutorial() {
        if (engine::Object* object = holder.Get()) {
            world.DestroyImmediate(*object);
        }
    }
    ScopedTutorial(const ScopedTutorial&) = delete;
    ScopedTutorial& operator=(const ScopedTutorial&) = delete;

    [[nodiscard]] KorvaneTutorialManager& Manager() const { return *manager; }

private:
    engine::World& world;
    engine::Handle<engine::Object> holder;
    KorvaneTutorialManager* manager = nullptr;
};
