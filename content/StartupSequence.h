#pragma once

#include "engine/scene/Component.h"

// The first scene's driver: loads the main scene, then the Europe environment on top of it, has the race
// take the environment just loaded and shows the start page, as the game's start-up does. It stands in for
// the start-up loader screen until the menus exist.
namespace content {

class StartupSequence final : public engine::Component {
public:
    void Start() override;

private:
    engine::Sequence LoadScenes();
};

}  // namespace content
