#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

// The plane's shadow, a sibling of its body: grows as the body comes down and shrinks as it climbs, along a
// line through (ground, 1.5) and (reference height, 1).
class PlaneShadowScaling final : public engine::Component {
public:
    PlaneShadowScaling() = default;
    PlaneShadowScaling(const PlaneShadowScaling& other)
        : engine::Component(other),
          shadowScaleWhenPlaneOnGround(other.shadowScaleWhenPlaneOnGround),
          shadowScaleWhenPlaneAtReferenceHeight(other.shadowScaleWhenPlaneAtReferenceHeight),
          referenceHeight(other.referenceHeight) {}

    float shadowScaleWhenPlaneOnGround = 1.5f;
    float shadowScaleWhenPlaneAtReferenceHeight = 1.0f;
    float referenceHeight = 4.0f;

    void Awake() override;
    void Update() override;

private:
    engine::Handle<engine::Object> planeTransform;
    float a = 0.0f, b = 1.0f;
};
