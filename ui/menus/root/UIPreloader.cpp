#include "ui/menus/root/UIPreloader.h"

#include "ui/framework/UIManager.h"

#include "core/TimeManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

void UIPreloader::Awake() {
    // The game clocks follow the time manager's frame clock: it must outlive the first scene.
    if (TimeManager* time = TimeManager::Instance()) {
        GetObject().GetWorld().KeepAcrossLoads(time->GetObject());
    }
}

void UIPreloader::Start() { firstFrame = true; }

void UIPreloader::Update() {
    if (firstFrame) {
        firstFrame = false;
        StartSequence(LoadLevel(), "LoadLevel");
    }
}

engine::Sequence UIPreloader::LoadLevel() {
    engine::World& world = GetObject().GetWorld();
    // Each load is polled once a frame until it is done.
    asyncLoad = world.LoadScene(sceneToLoad);
    co_await asyncLoad;
    asyncLoad.reset();
    engine::Log::Info("UIPreloader", "***** SCENE LOADED!!!! ");

    asyncLoad = world.LoadScene("scene_eu", true);
    co_await asyncLoad;
    asyncLoad.reset();

    // With true the race controller takes the environment just loaded instead of loading one itself.
    if (engine::Object* managers = world.FindWithTag("GameplayManagers")) {
        managers->SendMessage("LoadNewLevel", true);
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->GoToPage(pageToLoad);
    }
}
