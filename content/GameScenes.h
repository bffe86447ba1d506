#pragma once

#include "content/PlatformSettings.h"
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
    /// The main camera's fog, in metres from the camera: the road ahead fades out between them, wholly by
    /// the distance at which the road builder adds blocks (340 m ahead), so a new block never pops in.
    static constexpr float kRoadFogStart = 90.0f;
    static constexpr float kRoadFogEnd = 340.0f;

    /// The servers' addresses and the platform settings become the settings of the components that use them.
    static void Register(engine::World& world, const ServerAddresses& servers = {},
                         const PlatformSettings& platform = {});
};

}  // namespace content
