#pragma once

#include "content/ServerAddresses.h"

namespace engine {
class World;
}

// The game's scenes, built by code: registers every scene by name with the world, after the game's physics
// layer names and sound recipes.
namespace content {

class GameScenes {
public:
    /// The first scene the application loads.
    static constexpr const char* kFirstScene = "boot";
    /// The main camera's fog, in metres from the camera: the road ahead fades out between them.
    static constexpr float kRoadFogStart = 160.0f;
    static constexpr float kRoadFogEnd = 460.0f;

    /// The servers' addresses become the settings of the components that talk to them.
    static void Register(engine::World& world, const ServerAddresses& servers = {});
};

}  // namespace content
