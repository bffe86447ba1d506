/*
 * Start-up runs as one coroutine: each load is awaited before the next step.
 */
#include "content/StartupSequence.h"

#include "ui/framework/UIManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace content {

void StartupSequence::Start() { StartSequence(LoadScenes(), "LoadScenes"); }

engine::Sequence StartupSequence::LoadScenes() {
    engine::World& world = GetObject().GetWorld();
    co_await world.LoadScene("scene");
    co_await world.LoadScene("scene_eu", true);
    engine::Log::Info("StartupSequence", "main scene and Europe loaded");
    // The lookup waits for both loads, so objects they create can be found; a missing manager just
    // skips its step.
    if (engine::Object* gameplay = world.FindWithTag("GameplayManagers")) {
        gameplay->SendMessage("LoadNewLevel", true);
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->GoToPage("StartPage");
    }
}

}  // namespace content
