/*
 * Takes the y part of the vehicle's rotation as the wheel's lean about its local z axis; without a
 * vehicle the wheel keeps its last rotation.
 */
#include "vehicles/BigfootRotation.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

void BigfootRotation::FixedUpdate() {
    const engine::Object* vehicle = playerRef.Get();
    if (vehicle == nullptr) {
        return;
    }
    // For a pure yaw this is the sine of half the angle: 20 degrees gives 0.174, so a lean of 10.9
    // degrees, its side set by direction.
    const float qy = vehicle->GetTransform().Rotation().y;
    GetTransform().SetLocalRotation(
        engine::Quaternion::Euler(0.0f, 0.0f, qy * static_cast<float>(direction) * 57.29578f * 1.1f));
}
