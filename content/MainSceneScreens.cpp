#include "content/MainSceneScreens.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "engine/PhysicsLayers.h"
#include "engine/World.h"

namespace content {
namespace {

engine::Object& Popup(engine::World& w, engine::Object& parent, const char* name) {
    engine::Object& object = w.CreateObject(name, &parent);
    object.SetLayer(engine::PhysicsLayers::kUI);
    object.AddComponent<UIPopup>().pausesGame = UIPopup::PausesGameByName(name);
    return object;
}

}  // namespace

void MainSceneScreens::Build(engine::World& w) {
    engine::Object& ui = w.CreateObject("UIManager");
    ui.SetLayer(engine::PhysicsLayers::kUI);
    UIManager& manager = ui.AddComponent<UIManager>();
    manager.pixelsPerUnit = 100.0f;
    manager.dontDestroyOnLoad = true;

    engine::Object& root = w.CreateObject("UIRoot", &ui);
    root.SetLayer(engine::PhysicsLayers::kUI);
    root.AddComponent<UIRoot>();
    root.AddComponent<KorvaneUITransitionManager>();

    // The level-up popup that the player's record opens when a level is reached.
    Popup(w, root, "RankFeedbackPopup");
}

}  // namespace content
