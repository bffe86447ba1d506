/*
 * Puts the shadow at a fixed world height and copies the car's heading in LateUpdate, once the
 * frame's updates have moved the car; Start must first record the local offset.
 */
#include "vehicles/PlayerShadow.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

#include <cmath>

void PlayerShadow::Start() {
    baseOffset = GetTransform().LocalPosition();
    if (playerRef.Get() == nullptr && GetObject().Parent() != nullptr) {
        playerRef = GetObject().Parent()->GetHandle();
    }
}

void PlayerShadow::LateUpdate() {
    const engine::Object* car = playerRef.Get();
    if (car == nullptr) {
        return;
    }
    const engine::Transform& carTransform = car->GetTransform();
    // Subtracting the car's height cancels its jump: at y 0.52 the local y is -0.5, at y 2.52 it
    // is -2.5.
    GetTransform().SetLocalPosition(
        {baseOffset.x, terrainHeight + shadowVerticalOffset - carTransform.Position().y, baseOffset.z});
    const engine::Vector3 forward = carTransform.Forward();
    const float yaw = std::atan2(forward.x, forward.z) * 57.29578f;
    GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
}
