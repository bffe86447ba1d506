/*
 * Component-wise 3D arithmetic on plain values, with length, interpolation and comparison helpers
 * built from the same operators. Normalized and Approximately allow for rounding through kEpsilon,
 * while operator== compares exactly.
 */
#pragma once

#include <cmath>

// The platform's 3D vector: single precision, left-handed, y up, z forward (the road runs along +z).
namespace engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Used in two places, so a change shifts both: the length above which Normalized still
    // divides, and the default tolerance of Approximately.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root, so compare it with squared lengths: (3, 4, 0) gives 25, not 5.
    [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// Zero for a (near) zero vector, never NaN.
    [[nodiscard]] Vector3 Normalized() const {
        const float m = Magnitude();
        // A NaN length also fails this comparison and gives the zero vector.
        return m > kEpsilon ? *this / m : Vector3{};
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of the arguments sets the sign: Cross(Right(), Up()) is Forward(), and
        // Cross(Up(), Right()) is -Forward().
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    /// t clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // With a.x = 0, b.x = 10 and t = 1.5, t becomes 1 and x ends at 10; LerpUnclamped would
        // give 15.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static bool Approximately(Vector3 a, Vector3 b, float epsilon = kEpsilon) {
        // Each axis is judged alone, so the distance between two accepted points can be somewhat
        // larger than epsilon. A NaN on either side gives false.
        return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon;
    }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine
