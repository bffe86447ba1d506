#pragma once

#include "core/XOLMath.h"

#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

#include <string>
#include <string_view>

// The framework's 3-vector: single precision, copied float by float to and from the platform's vector.
// Unlike the platform's, normalising a tiny vector leaves it unchanged instead of making it zero.
namespace XOL::Math {

class XOLVector3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const XOLVector3 zero;
    static const XOLVector3 one;
    static const XOLVector3 right;
    static const XOLVector3 left;
    static const XOLVector3 up;
    static const XOLVector3 down;
    static const XOLVector3 forward;
    static const XOLVector3 back;

    constexpr XOLVector3() = default;
    constexpr XOLVector3(float x, float y, float z = 0.0f) : x(x), y(y), z(z) {}

    static constexpr XOLVector3 FromEngine(engine::Vector3 v) { return {v.x, v.y, v.z}; }
    [[nodiscard]] constexpr engine::Vector3 ToEngine() const { return {x, y, z}; }

    constexpr void Set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
    }

    // Arithmetic.
    constexpr XOLVector3 operator+(XOLVector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr XOLVector3 operator-(XOLVector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr XOLVector3 operator-() const { return {-x, -y, -z}; }
    constexpr XOLVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr XOLVector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr bool operator==(const XOLVector3&) const = default;

    constexpr XOLVector3& Negate() { return *this = -*this; }
    constexpr XOLVector3& ScaleBy(float s) { return *this = *this * s; }
    constexpr XOLVector3& IncrementBy(XOLVector3 v) { return *this = *this + v; }
    constexpr XOLVector3& DecrementBy(XOLVector3 v) { return *this = *this - v; }

    // Lengths and products.
    static constexpr float Dot(XOLVector3 a, XOLVector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr XOLVector3 Cross(XOLVector3 a, XOLVector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] float magnitude() const;
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    static float Distance(XOLVector3 a, XOLVector3 b) { return (a - b).magnitude(); }
    static constexpr float SqrDistance(XOLVector3 a, XOLVector3 b) { return (a - b).sqrMagnitude(); }

    /// Divides by the length and returns it; a vector shorter than sqrt(SqrEpsilon) is left as it is and 0 is
    /// returned.
    float Normalize();
    /// A normalised copy by the same rule: a tiny vector comes back unchanged, not zero.
    [[nodiscard]] XOLVector3 normalized() const;

    // Directions.
    /// Degrees between the two directions.
    static float Angle(XOLVector3 a, XOLVector3 b);
    /// t clamped to [0, 1].
    static constexpr XOLVector3 Lerp(XOLVector3 from, XOLVector3 to, float t) {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return from * (1.0f - t) + to * t;
    }
    /// Turns from towards to by the fraction t of the angle between them; nearly parallel inputs give to.
    static XOLVector3 Rotate(XOLVector3 from, XOLVector3 to, float t);
    /// Critically damped approach towards target (see XOLMath::SmoothDamp): no overshoot, exactly the target
    /// on the step that reaches it, at most maxSpeed.
    static XOLVector3 SmoothDamp(XOLVector3 current, XOLVector3 target, XOLVector3& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);
    /// A unit direction within angle degrees of direction, drawn from the given generator.
    static XOLVector3 RandomDirection(XOLVector3 direction, float angle, engine::RandomStream& random);

    // Component-wise comparisons over all (or any) of the three components.
    static constexpr bool LessAll(XOLVector3 a, XOLVector3 b) { return a.x < b.x && a.y < b.y && a.z < b.z; }
    static constexpr bool LessEqualAll(XOLVector3 a, XOLVector3 b) { return a.x <= b.x && a.y <= b.y && a.z <= b.z; }
    static constexpr bool LessAny(XOLVector3 a, XOLVector3 b) { return a.x < b.x || a.y < b.y || a.z < b.z; }
    static constexpr bool LessEqualAny(XOLVector3 a, XOLVector3 b) { return a.x <= b.x || a.y <= b.y || a.z <= b.z; }
    static constexpr bool GreaterAll(XOLVector3 a, XOLVector3 b) { return a.x > b.x && a.y > b.y && a.z > b.z; }
    static constexpr bool GreaterEqualAll(XOLVector3 a, XOLVector3 b) { return a.x >= b.x && a.y >= b.y && a.z >= b.z; }
    static constexpr bool GreaterAny(XOLVector3 a, XOLVector3 b) { return a.x > b.x || a.y > b.y || a.z > b.z; }
    static constexpr bool GreaterEqualAny(XOLVector3 a, XOLVector3 b) { return a.x >= b.x || a.y >= b.y || a.z >= b.z; }

    // Text.
    /// "x, y, z" with a dot as decimal separator in every locale; missing parts are 0. Text that is not a
    /// list of numbers gives zero and a warning.
    static XOLVector3 Parse(std::string_view text);
    /// "(x, y, z)".
    [[nodiscard]] std::string ToString() const;
};

constexpr XOLVector3 operator*(float s, XOLVector3 v) { return v * s; }

inline constexpr XOLVector3 XOLVector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr XOLVector3 XOLVector3::one{1.0f, 1.0f, 1.0f};
inline constexpr XOLVector3 XOLVector3::right{1.0f, 0.0f, 0.0f};
inline constexpr XOLVector3 XOLVector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr XOLVector3 XOLVector3::up{0.0f, 1.0f, 0.0f};
inline constexpr XOLVector3 XOLVector3::down{0.0f, -1.0f, 0.0f};
inline constexpr XOLVector3 XOLVector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr XOLVector3 XOLVector3::back{0.0f, 0.0f, -1.0f};

}  // namespace XOL::Math
