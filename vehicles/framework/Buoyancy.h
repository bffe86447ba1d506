#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector3.h"

class OceanBase;

// Floats a framework vehicle (a boat) on the water of the object named "Ocean": at each sample point of its
// hull, the share of the hull's thickness under the water lifts it by its weight's share times
// waterMassRatio, damped by bounce going down and rebound coming up.
class Buoyancy final : public engine::Component {
public:
    Buoyancy() = default;
    Buoyancy(const Buoyancy& other)
        : Component(other),
          samplePoints(other.samplePoints),
          waterMassRatio(other.waterMassRatio),
          bounce(other.bounce),
          rebound(other.rebound),
          gravity(other.gravity) {}

    std::vector<engine::Vector3> samplePoints;  // in the body's space, inside the hull
    float waterMassRatio = 4.0f;
    float bounce = 240.0f;   // N s/m per unit of submersion while sinking
    float rebound = 360.0f;  // while rising
    float gravity = 9.8f;

    void Start() override;
    void FixedUpdate() override;

    [[nodiscard]] bool IsInWater() const { return isInWater; }
    /// The hull's thickness at each sample point, as measured at the start (0: the point is not in the hull).
    [[nodiscard]] const std::vector<float>& HullHeights() const { return hullHeight; }

private:
    void MeasureHull();

    engine::Handle<OceanBase> ocean;
    std::vector<float> hullHeight;
    std::vector<engine::Vector3> bottomPoint;  // in the body's space
    std::vector<float> prevVerticalVelocity;
    bool isInWater = false;
};
