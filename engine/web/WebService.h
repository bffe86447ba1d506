#pragma once

#include "engine/web/WebClient.h"
#include "engine/scene/World.h"

// The world's web device (world.Service<engine::WebService>()): owns the engine's HTTP client and polls it
// at the start of every frame, so requests move on and finish with no game code calling Poll. Requests
// finished by a poll are seen as done by every update of that frame.
namespace engine {

class WebService final : public WorldSystem {
public:
    explicit WebService(World& world);

    [[nodiscard]] WebClient& Client() { return client; }

    void OnFrameStart() override;

private:
    WebClient client;
};

}  // namespace engine
