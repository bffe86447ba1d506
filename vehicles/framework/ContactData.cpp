/*
 * Fills in what a wheel knows of the ground under it. SurfaceOf picks the surface from the
 * collider's tag, Set copies that surface's row and works out the wheel's height, and Friction
 * then blends the copied grip values by tread.
 */
#include "vehicles/framework/ContactData.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"

namespace XOL::Racing {

namespace {
struct Surface {
    float frictionNoTread, frictionTread, rollingResistance, rollingDrag, bumpWaveLength, bumpAmplitude;
};
// Set indexes the rows by the surface's number, so their order must match the enum's.
constexpr Surface kSurfaces[] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},      // None
    {0.9f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},      // Asphalt
    {0.55f, 0.7f, 0.04f, 60.0f, 3.0f, 0.02f},  // Grass: less grip, soft and uneven
};
}  // namespace

void ContactData::Set(float groundDistance, engine::Vector3 point, engine::Vector3 groundNormal, SurfaceType surface) {
    const int index = std::clamp(static_cast<int>(surface), 0, static_cast<int>(SurfaceType::NumSurfaces) - 1);
    const Surface& s = kSurfaces[index];
    surfaceType = static_cast<SurfaceType>(index);
    frictionNoTread = s.frictionNoTread;
    frictionTread = s.frictionTread;
    rollingResistance = s.rollingResistance;
    rollingDrag = s.rollingDrag;
    bumpWaveLength = s.bumpWaveLength;
    bumpAmplitude = s.bumpAmplitude;
    position = point;
    normal = groundNormal;
    float bump = 0.0f;
    if (bumpWaveLength > 0.0f) {
        constexpr float kTwoPi = 6.2831853f;
        // On grass at x = z = 0.75 both sines are 1, so the ground is 0.02 higher and wheelHeight
        // that much smaller.
        bump = bumpAmplitude * std::sin(kTwoPi * point.x / bumpWaveLength) * std::sin(kTwoPi * point.z / bumpWaveLength);
    }
    wheelHeight = groundDistance - bump;
}

void ContactData::Clear() { *this = ContactData{}; }

ContactData::SurfaceType ContactData::SurfaceOf(const engine::Collider* collider) {
    if (collider == nullptr) {
        return SurfaceType::None;
    }
    return collider->GetObject().CompareTag("Grass") ? SurfaceType::Grass : SurfaceType::Asphalt;
}

// Half tread on grass gives 0.55 + 0.15 * 0.5 = 0.625.
float ContactData::Friction(float tread) const {
    const float t = std::clamp(tread, 0.0f, 1.0f);
    return frictionNoTread + (frictionTread - frictionNoTread) * t;
}

}  // namespace XOL::Racing
