/*
 * Scales the plane's shadow linearly with the body's height above it: Awake finds the body and
 * works out the line, Update applies it.
 */
#include "vehicles/PlaneShadowScaling.h"

#include "vehicles/CarModelBuilder.h"

#include "engine/scene/Transform.h"

void PlaneShadowScaling::Awake() {
    if (engine::Object* parent = GetObject().Parent()) {
        if (engine::Object* body = parent->Find(CarModelBuilder::kVisualRoot)) {
            planeTransform = body->GetHandle();
        }
    }
    // With 1.5, 1 and 4 the slope is -0.125, so a height of 2 gives 1.25; referenceHeight must not
    // be zero.
    a = (shadowScaleWhenPlaneAtReferenceHeight - shadowScaleWhenPlaneOnGround) / referenceHeight;
    b = shadowScaleWhenPlaneOnGround;
}

void PlaneShadowScaling::Update() {
    const engine::Object* body = planeTransform.Get();
    if (body == nullptr) {
        return;
    }
    const float height = body->GetTransform().Position().y - GetTransform().Position().y;
    GetTransform().SetLocalScale(engine::Vector3::One() * (b + a * height));
}
