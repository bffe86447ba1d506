#pragma once

#include "core/XOLVector3.h"

#include <string>

// A rotation written as an angle in degrees about an axis; the axis is not normalised until it is used.
namespace XOL::Math {

class XOLAngleAxis {
public:
    float angle = 0.0f;  // degrees
    XOLVector3 axis;

    constexpr XOLAngleAxis() = default;
    constexpr XOLAngleAxis(float angle, XOLVector3 axis) : angle(angle), axis(axis) {}
    constexpr XOLAngleAxis(float angle, float ax, float ay, float az) : angle(angle), axis(ax, ay, az) {}

    constexpr bool operator==(const XOLAngleAxis&) const = default;

    /// "(angle, x, y, z)".
    [[nodiscard]] std::string ToString() const;
};

}  // namespace XOL::Math
