/*
 * Turns an object a little on each physics step about a point given in its own frame, either
 * without end or back and forth between two angles. FixedUpdate applies the turn through
 * RotationStep and, for a swing, then reads the resulting Euler angle to decide whether
 * rotationDir flips for the next step.
 */
#include "vehicles/RotationAround.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void RotationAround::FixedUpdate() {
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    if (type == RotationType::Loop) {
        RotationStep(dt);
        return;
    }
    // A swing needs both of its limits.
    if (ABAngles.size() < 2) {
        return;
    }
    RotationStep(dt);
    const engine::Vector3 euler = GetTransform().LocalEulerAngles();
    float angle = RotateX ? euler.x : RotateY ? euler.y : RotateZ ? euler.z : 0.0f;
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    // The swing passes through zero: with limits 30 and 330, an angle of 31 or 329 flips the
    // direction, while 10 or 350 lets it run on.
    if ((angle < 180.0f && angle > ABAngles[0]) || (angle > 180.0f && angle < ABAngles[1])) {
        rotationDir = -rotationDir;
    }
}

void RotationAround::RotationStep(float dt) {
    engine::Transform& t = GetTransform();
    engine::Quaternion rotation = t.LocalRotation();
    // The pivot's place in the parent's frame, taken before the turn. Subtracting the newly
    // rotated offset below keeps that point still while the object moves round it.
    engine::Vector3 position = t.LocalPosition() + rotation.Rotate(Pivot);
    const float degrees = speed * static_cast<float>(rotationDir) * dt;
    if (RotateX) {
        rotation = rotation * engine::Quaternion::AngleAxis(degrees, engine::Vector3::Right());
    }
    if (RotateY) {
        rotation = rotation * engine::Quaternion::AngleAxis(degrees, engine::Vector3::Up());
    }
    if (RotateZ) {
        rotation = rotation * engine::Quaternion::AngleAxis(degrees, engine::Vector3::Forward());
    }
    position = position - rotation.Rotate(Pivot);
    t.SetLocalRotation(rotation);
    t.SetLocalPosition(position);
}
