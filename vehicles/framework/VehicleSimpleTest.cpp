/*
 * Does its setup in the first Update rather than in OnEnable, and afterwards lets OnEnable move
 * the centre of mass again when the component is switched back on. AdjustCenterOfMass can run many
 * times because it starts from the inertia saved the first time.
 */
#include "vehicles/framework/VehicleSimpleTest.h"

#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/framework/VehiclesManager.h"

void VehicleSimpleTest::AdjustCenterOfMass() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (body == nullptr) {
        return;
    }
    if (!baseInertia) {
        baseInertia = body->InertiaTensor();
    }
    body->SetCenterOfMass(centerOfMass);
    // Parallel axes: each moment grows by m × the squared distance of the new centre from that axis.
    const engine::Vector3 d = centerOfMass;
    // With mass 1000 and the centre moved to (0, -0.5, 0), d2 is 0.25: x and z grow by 250 and y
    // by nothing.
    const float d2 = d.SqrMagnitude();
    const float m = body->Mass();
    const engine::Vector3 moments{baseInertia->x + m * (d2 - d.x * d.x), baseInertia->y + m * (d2 - d.y * d.y),
                                  baseInertia->z + m * (d2 - d.z * d.z)};
    if (moments.x > 0.0f && moments.y > 0.0f && moments.z > 0.0f) {
        body->SetInertiaTensor(moments);
    }
}

void VehicleSimpleTest::Update() {
    if (firstFrameDone) {
        return;
    }
    firstFrameDone = true;
    AdjustCenterOfMass();
    // Without a manager the registration is skipped and the resets below still go out.
    if (VehiclesManager* manager = VehiclesManager::Instance()) {
        manager->AddVehicle(GetObject());
        manager->SetWheels(GetObject(), VehiclesManager::WheelsPosition::Front, {0, 0, 2});
        manager->SetWheels(GetObject(), VehiclesManager::WheelsPosition::Rear, {0, 2, 2});
    }
    SendMessage("ResetPhysics", engine::SendOptions::DontRequireReceiver);
    SendMessage("ResetWheels", engine::SendOptions::DontRequireReceiver);
}

void VehicleSimpleTest::OnEnable() {
    if (firstFrameDone) {
        AdjustCenterOfMass();
    }
}
