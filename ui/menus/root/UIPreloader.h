#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <memory>
#include <string>

namespace engine {
class SceneLoad;
}

// The game's entry point, on the first scene: loads the main scene in place of the first one, then the Europe
// environment on top of it, tells the race controller that its environment is already loaded and shows the
// first page. Its object must be kept across loads, or the sequence dies with the first scene.
class UIPreloader final : public engine::Component {
public:
    std::string sceneToLoad = "scene";    // the main scene, loaded in place of the first scene
    std::string pageToLoad = "StartPage";  // the page shown once loading is done
    bool firstFrame = true;                 // the loading sequence has not been started yet

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The load in progress; null between loads and once both are done.
    [[nodiscard]] const std::shared_ptr<engine::SceneLoad>& AsyncLoad() const { return asyncLoad; }

private:
    engine::Sequence LoadLevel();

    std::shared_ptr<engine::SceneLoad> asyncLoad;
};
