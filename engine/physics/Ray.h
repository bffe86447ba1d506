#pragma once

#include "engine/math/Vector3.h"

// A half-line in world space: an origin and a unit direction (cameras' screen rays, ray casts).
namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length, or zero for a degenerate ray

    [[nodiscard]] constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
