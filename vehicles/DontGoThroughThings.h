#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {
class Rigidbody;
}

// Keeps a fast body from passing through thin colliders between two physics steps: when a step moved it
// further than its smallest half size, a ray along the move finds what it skipped and puts it back there.
class DontGoThroughThings final : public engine::Component {
public:
    std::uint32_t layerMask = ~0u;
    float skinWidth = 0.1f;

    void Awake() override;
    void FixedUpdate() override;
    void OnBallRespawn(engine::Vector3 position) { previousPosition = position; }

    [[nodiscard]] float MinimumExtent() const { return minimumExtent; }

private:
    engine::Handle<engine::Rigidbody> myRigidbody;
    float minimumExtent = 0.0f;
    float partialExtent = 0.0f;
    float sqrMinimumExtent = 0.0f;
    engine::Vector3 previousPosition{};
};
