#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>

// On each steered wheel of the bigfoot: leans the wheel with the vehicle's yaw, each physics step.
class BigfootRotation final : public engine::Component {
public:
    BigfootRotation() = default;
    BigfootRotation(const BigfootRotation& other) = default;

    engine::Handle<engine::Object> playerRef;  // the vehicle
    std::int32_t direction = 1;

    void FixedUpdate() override;
};
