#pragma once

#include "core/XOLQuaternion.h"
#include "core/XOLVector3.h"

#include "engine/scene/Component.h"

// One control point of a ParallelTransportFrame's curve: its object's position and rotation, copied when
// it wakes.
class PTFPoint final : public engine::Component {
public:
    PTFPoint() = default;
    PTFPoint(const PTFPoint&) = default;

    void Awake() override {
        position = XOL::Math::XOLVector3::FromEngine(GetTransform().Position());
        rotation = XOL::Math::XOLQuaternion::FromEngine(GetTransform().Rotation());
    }

    XOL::Math::XOLVector3 position;
    XOL::Math::XOLQuaternion rotation;
};
