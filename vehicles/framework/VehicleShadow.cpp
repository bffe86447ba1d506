/*
 * Averages the ground under the touching wheels into one place and one normal, then sets this
 * object there with its up axis on that normal and its forward axis along the vehicle's heading.
 */
#include "vehicles/framework/VehicleShadow.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "vehicles/framework/WheelRay.h"

using engine::Vector3;

void VehicleShadow::Update() {
    const WheelRay* wheels = wheelRay.Get();
    if (wheels == nullptr) {
        return;
    }
    Vector3 position{};
    Vector3 normal{};
    int count = 0;
    for (std::size_t i = 0; i < wheels->Count(); ++i) {
        if (wheels->GetWheelOnGround(i)) {
            position += wheels->GetGroundPosition(i);
            normal += wheels->GetGroundNormal(i);
            ++count;
        }
    }
    if (count == 0) {
        return;  // nothing to average: the shadow keeps its place
    }
    position = position / static_cast<float>(count);
    normal = normal.Normalized();
    // Opposed normals can cancel out to nothing, and LookRotation needs a real up axis.
    if (normal.SqrMagnitude() == 0.0f) {
        normal = Vector3::Up();
    }
    const Vector3 forward = wheels->GetTransform().Forward();
    // Taking away the part along the normal leaves the heading laid flat in the ground plane.
    Vector3 along = forward - normal * Vector3::Dot(forward, normal);
    if (along.SqrMagnitude() < 1e-8f) {
        along = wheels->GetTransform().Up();  // nose straight down the normal: any direction in the plane
        along = along - normal * Vector3::Dot(along, normal);
    }
    engine::Transform& t = GetTransform();
    t.SetPosition(position + normal * offset);
    t.SetRotation(engine::Quaternion::LookRotation(along, normal));
}
