/*
 * Registers this transform with the vehicle model once, then places the shadow on each update.
 * Init leaves its flag unset while the model is missing, so a later call can still register.
 * Update needs both the model and the shadow and otherwise does nothing.
 */
#include "vehicles/framework/ChassisGraphics.h"

#include "engine/scene/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "vehicles/framework/VehiclePhysics.h"

using engine::Vector3;

void ChassisGraphics::Init() {
    if (initialized) {
        return;
    }
    if (VehiclePhysics* v = vehiclePhysics.Get()) {
        v->SetChassisGraphics(&GetTransform(), heightOffset);
        initialized = true;
    }
}

void ChassisGraphics::Update() {
    const VehiclePhysics* v = vehiclePhysics.Get();
    engine::Object* s = shadow.Get();
    if (v == nullptr || s == nullptr) {
        return;
    }
    engine::Transform& t = s->GetTransform();
    if (shadowIsProjector) {
        t.LookAt(v->GetTransform().Position());
        return;
    }
    // The mean of the contacts there are: a wheel in the air has no contact to count, and with none at all
    // the shadow keeps its place.
    Vector3 point{};
    Vector3 normal{};
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (v->WheelOnGround(i)) {
            point += v->GetContact(i).position;
            normal += v->GetContact(i).normal;
            ++count;
        }
    }
    if (count == 0) {
        return;
    }
    point = point / static_cast<float>(count);
    normal = normal.Normalized();
    // Opposing normals can cancel out and leave no direction.
    if (normal.SqrMagnitude() == 0.0f) {
        normal = Vector3::Up();
    }
    const Vector3 f = v->GetTransform().Forward();
    // Removing the part along the normal lays the heading in the ground's plane; a car pointing
    // straight along the normal leaves almost nothing, hence the fallback.
    Vector3 along = f - normal * Vector3::Dot(f, normal);
    if (along.SqrMagnitude() < 1e-8f) {
        along = Vector3::Cross(v->GetTransform().Right(), normal);
    }
    t.SetPosition(point + normal * 0.05f);
    t.SetRotation(engine::Quaternion::LookRotation(along, normal));
}
