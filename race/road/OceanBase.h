#pragma once

#include "engine/scene/Component.h"

// The base of a water surface, found on the object named "Ocean" by the framework's buoyancy: the water's
// height at a point. This base is flat water at height 0.
class OceanBase : public engine::Component {
public:
    OceanBase() = default;
    OceanBase(const OceanBase&) = default;

    [[nodiscard]] virtual float GetWaterHeightAtLocation(float /*x*/, float /*z*/) const { return 0.0f; }
};
