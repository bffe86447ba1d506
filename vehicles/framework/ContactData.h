#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}  // namespace engine

// What a wheel touches: where the ground is under it, which way it faces, and the surface's grip, rolling
// losses and bumps. The surface comes from the collider hit: an object tagged "Grass" is grass, anything
// else asphalt; no contact is None.
namespace XOL::Racing {

class ContactData {
public:
    enum class SurfaceType { None = 0, Asphalt = 1, Grass = 2, NumSurfaces = 3 };

    float wheelHeight = 0.0f;  // ground distance below the wheel's ray origin, bumps included
    engine::Vector3 position{};
    engine::Vector3 normal{0.0f, 1.0f, 0.0f};
    float bumpWaveLength = 0.0f;  // m; 0: flat
    float bumpAmplitude = 0.0f;   // m
    float frictionNoTread = 0.0f;  // grip of a worn tyre on it, and of a new one
    float frictionTread = 0.0f;
    float rollingResistance = 0.0f;  // added rolling resistance coefficient
    float rollingDrag = 0.0f;        // N s/m against the wheel's travel
    SurfaceType surfaceType = SurfaceType::None;

    /// A contact at that point of that surface; the ground distance is lifted by the surface's bumps there.
    void Set(float groundDistance, engine::Vector3 point, engine::Vector3 groundNormal, SurfaceType surface);
    /// No contact.
    void Clear();
    /// The surface of a collider (see the class comment).
    [[nodiscard]] static SurfaceType SurfaceOf(const engine::Collider* collider);
    /// The grip of the surface for a tyre with that much tread left (0..1).
    [[nodiscard]] float Friction(float tread = 1.0f) const;
};

}  // namespace XOL::Racing
