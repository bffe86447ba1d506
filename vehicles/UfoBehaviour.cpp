/*
 * Advances one clock by the fixed step and feeds it to all three sines; the rotation is set
 * outright each step, while the height is added to the current one.
 */
#include "vehicles/UfoBehaviour.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>

void UfoBehaviour::FixedUpdate() {
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    startFlyingTime += dt;
    GetTransform().SetLocalRotation(engine::Quaternion::Euler(xMaxAngle * std::sin(startFlyingTime * xRotationSpeed), 0.0f,
                                                              zMaxAngle * std::sin(startFlyingTime * zRotationSpeed)));
    engine::Vector3 p = GetTransform().LocalPosition();
    // The sine is a climb rate, not an offset: with 0.8 and 4 the body moves between its starting
    // height and about 0.4 above it.
    p.y += dt * yMaxHeightFactor * std::sin(startFlyingTime * yMaxHeightSpeed);
    GetTransform().SetLocalPosition(p);
}
