/*
 * Gives the turret a local yaw opposed to the y component of the tank's rotation; without a tank
 * it stays put.
 */
#include "vehicles/PlayerTurretRotation.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

void PlayerTurretRotation::FixedUpdate() {
    const engine::Object* tank = playerRef.Get();
    if (tank == nullptr) {
        return;
    }
    const float qy = tank->GetTransform().Rotation().y;
    GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, -57.29578f * qy, 0.0f));
}
