/*
 * Measures a floating body's thickness at each sample point once, then pushes the body up at those
 * points in each physics step. Start finds the water and calls MeasureHull, whose thicknesses and
 * underside points FixedUpdate reads; until then the empty list makes FixedUpdate return early. A
 * thickness of 0 marks a point that gives no force, yet it still counts in the division of the
 * mass.
 */
#include "vehicles/framework/Buoyancy.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "race/road/OceanBase.h"

using engine::Vector3;

void Buoyancy::Start() {
    if (engine::Object* o = GetObject().GetWorld().Find("Ocean")) {
        if (OceanBase* base = o->GetComponent<OceanBase>()) {
            ocean = base->HandleAs<OceanBase>();
        }
    }
    MeasureHull();
}

void Buoyancy::MeasureHull() {
    const engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    const engine::Transform& t = GetTransform();
    const std::size_t n = samplePoints.size();
    hullHeight.assign(n, 0.0f);
    bottomPoint = samplePoints;
    prevVerticalVelocity.assign(n, 0.0f);
    int outside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = t.TransformPoint(samplePoints[i]);
        // Two rays against its own hull only: up from 10 m below finds the underside, down from 10 m above
        // the top.
        const auto own = [&](Vector3 from, Vector3 dir) -> std::optional<float> {
            for (const auto& h : engine::Physics::RaycastAll(from, dir, 20.0f, engine::PhysicsLayers::kAllLayers)) {
                if (body != nullptr && h.GetRigidbody() == body) {
                    return h.point.y;
                }
            }
            return std::nullopt;
        };
        const auto under = own(p - Vector3::Up() * 10.0f, Vector3::Up());
        const auto over = under ? own(p + Vector3::Up() * 10.0f, -Vector3::Up()) : std::nullopt;
        if (!under || !over || *over <= *under) {
            ++outside;
            continue;  // not in the hull: it floats nothing (and divides nothing)
        }
        const float underside = *under;
        hullHeight[i] = *over - underside;
        // Kept in the body's space so that the point follows the hull as it pitches and rolls.
        bottomPoint[i] = t.InverseTransformPoint({p.x, underside, p.z});
    }
    if (outside > 0) {
        engine::Log::Warning("Buoyancy", std::to_string(outside) + " sample point(s) of \"" + GetObject().Name() +
                                             "\" lie outside its hull and float nothing");
    }
}

void Buoyancy::FixedUpdate() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    const OceanBase* water = ocean.Get();
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    isInWater = false;
    const std::size_t n = hullHeight.size();
    if (body == nullptr || water == nullptr || n == 0 || !(dt > 0.0f)) {
        return;
    }
    const engine::Transform& t = GetTransform();
    const float share = body->Mass() / static_cast<float>(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!(hullHeight[i] > 0.0f)) {
            continue;
        }
        const Vector3 bottom = t.TransformPoint(bottomPoint[i]);
        const float v = body->GetPointVelocity(bottom).y;
        const float a = (v - prevVerticalVelocity[i]) / dt;
        // Stored before the water test, so a point that re-enters the water compares its speed
        // with the last step's, not with an old one.
        prevVerticalVelocity[i] = v;
        const float height = water->GetWaterHeightAtLocation(bottom.x, bottom.z);
        const float ratio = std::clamp((height - bottom.y) / hullHeight[i], 0.0f, 1.0f);
        if (ratio <= 0.0f) {
            continue;
        }
        isInWater = true;
        // With 1000 kg, 4 points and the defaults, a point 40% submerged lifts 250 * 9.8 * 0.4 * 4
        // = 3920 N; at 25% it carries just its share of the weight. Accelerating downward faster
        // than gravity raises the lift.
        const float lift = share * std::max(gravity, -a) * ratio * waterMassRatio;
        // Sinking makes v and so damp negative, which adds to the lift; rising takes from it.
        const float damp = ratio * v * (v < 0.0f ? bounce : rebound);
        body->AddForceAtPosition(Vector3::Up() * (lift - damp), bottom);
    }
}
