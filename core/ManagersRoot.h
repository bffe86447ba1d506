#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

// Keeps the manager objects placed under it alive across scene loads, and after each load hangs itself
// under the current scene's level root, so broadcasts from the level root also reach the kept managers.
class ManagersRoot final : public engine::Component {
public:
    // Messages.
    void OnLoadNewLevel();  // becomes a root object again; nothing in the game sends it
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnLoadNewLevel", &ManagersRoot::OnLoadNewLevel>>{};

    void Awake() override;
    void OnSceneLoaded(std::string_view sceneName) override;
};
