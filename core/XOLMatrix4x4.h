#pragma once

#include "core/XOLAngleAxis.h"
#include "core/XOLQuaternion.h"
#include "core/XOLVector3.h"

#include "engine/math/Matrix4x4.h"

#include <array>

// The framework's 4x4 matrix for row vectors: a point p maps to [p 1] x M, rows 0-2 are the images of the x,
// y and z axes and row 3 is the translation. Converting from the platform's column-vector matrix gives the
// matrix with the same effect (element (r, c) here is the platform's m[c][r]), so a transform's
// local-to-world matrix converts without any rearrangement by the caller.
namespace XOL::Math {

class XOLMatrix4x4 {
public:
    float m00 = 0.0f, m01 = 0.0f, m02 = 0.0f, m03 = 0.0f;
    float m10 = 0.0f, m11 = 0.0f, m12 = 0.0f, m13 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 0.0f, m23 = 0.0f;
    float m30 = 0.0f, m31 = 0.0f, m32 = 0.0f, m33 = 0.0f;

    static const XOLMatrix4x4 identity;

    constexpr XOLMatrix4x4() = default;
    /// The sixteen elements row by row.
    constexpr XOLMatrix4x4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
                           float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33)
        : m00(a00),
          m01(a01),
          m02(a02),
          m03(a03),
          m10(a10),
          m11(a11),
          m12(a12),
          m13(a13),
          m20(a20),
          m21(a21),
          m22(a22),
          m23(a23),
          m30(a30),
          m31(a31),
          m32(a32),
          m33(a33) {}

    static XOLMatrix4x4 FromEngine(const engine::Matrix4x4& m);
    [[nodiscard]] engine::Matrix4x4 ToEngine() const;

    constexpr bool operator==(const XOLMatrix4x4&) const = default;

    [[nodiscard]] XOLMatrix4x4 transposed() const;
    XOLMatrix4x4& Transpose() { return *this = transposed(); }

    // Rows. Setting an axis writes its fourth element 0; setting the position keeps m33.
    [[nodiscard]] constexpr XOLVector3 xAxis() const { return {m00, m01, m02}; }
    [[nodiscard]] constexpr XOLVector3 yAxis() const { return {m10, m11, m12}; }
    [[nodiscard]] constexpr XOLVector3 zAxis() const { return {m20, m21, m22}; }
    [[nodiscard]] constexpr XOLVector3 position() const { return {m30, m31, m32}; }
    void SetXAxis(XOLVector3 v);
    void SetYAxis(XOLVector3 v);
    void SetZAxis(XOLVector3 v);
    void SetPosition(XOLVector3 v);

    // Decomposition of the 3x3 part.
    /// The lengths of the three axis rows.
    [[nodiscard]] XOLVector3 scale() const;
    /// Rescales the axis rows to these lengths (a zero row stays zero).
    void SetScale(XOLVector3 s);
    /// The rotation of the normalised axis rows.
    [[nodiscard]] XOLQuaternion rotation() const;
    /// Rebuilds the axis rows from the rotation, keeping their lengths and the position.
    void SetRotation(XOLQuaternion q);
    [[nodiscard]] XOLAngleAxis angleAxis() const { return rotation().angleAxis(); }
    void SetAngleAxis(const XOLAngleAxis& value) { SetRotation(XOLQuaternion::AngleAxis(value)); }

    // Construction.
    /// Scale, then rotation, then translation.
    static XOLMatrix4x4 TRS(XOLVector3 t, XOLQuaternion q, XOLVector3 s);
    static XOLMatrix4x4 TRS(XOLVector3 t, const XOLAngleAxis& a, XOLVector3 s) {
        return TRS(t, XOLQuaternion::AngleAxis(a), s);
    }
    void SetTRS(XOLVector3 t, XOLQuaternion q, XOLVector3 s) { *this = TRS(t, q, s); }
    void SetTRS(XOLVector3 t, const XOLAngleAxis& a, XOLVector3 s) { *this = TRS(t, a, s); }
    /// The frame at eye whose z axis looks at target and whose y axis leans towards up.
    static XOLMatrix4x4 LookAt(XOLVector3 eye, XOLVector3 target, XOLVector3 up);

    // Transforming points and directions.
    /// [p 1] x M without the fourth column.
    [[nodiscard]] constexpr XOLVector3 MultiplyPoint3x4(XOLVector3 p) const {
        return {p.x * m00 + p.y * m10 + p.z * m20 + m30, p.x * m01 + p.y * m11 + p.z * m21 + m31,
                p.x * m02 + p.y * m12 + p.z * m22 + m32};
    }
    [[nodiscard]] constexpr XOLVector3 MultiplyPoint3x4(float px, float py, float pz) const {
        return MultiplyPoint3x4(XOLVector3{px, py, pz});
    }
    /// [p 1] x M divided by the resulting w (left undivided when w is 0).
    [[nodiscard]] XOLVector3 MultiplyPoint(XOLVector3 p) const;
    [[nodiscard]] XOLVector3 MultiplyPoint(float px, float py, float pz) const {
        return MultiplyPoint(XOLVector3{px, py, pz});
    }
    /// p x the 3x3 part (no translation).
    [[nodiscard]] constexpr XOLVector3 MultiplyVector(XOLVector3 v) const {
        return {v.x * m00 + v.y * m10 + v.z * m20, v.x * m01 + v.y * m11 + v.z * m21,
                v.x * m02 + v.y * m12 + v.z * m22};
    }
    [[nodiscard]] constexpr XOLVector3 MultiplyVector(float vx, float vy, float vz) const {
        return MultiplyVector(XOLVector3{vx, vy, vz});
    }
    constexpr XOLVector3 operator*(XOLVector3 p) const { return MultiplyPoint3x4(p); }

    // Composition.
    /// The matrix that applies b first and then this, as the platform's operator does.
    XOLMatrix4x4 operator*(const XOLMatrix4x4& b) const;
    /// This becomes m0 applied first, then this.
    XOLMatrix4x4& Append(const XOLMatrix4x4& m0);
    /// This becomes this applied first, then m1.
    XOLMatrix4x4& Prepend(const XOLMatrix4x4& m1);

    // Inversion.
    [[nodiscard]] float determinant() const;
    /// General inverse; a singular matrix is left as it is and false is returned.
    bool Invert();
    /// The inverse, or an unchanged copy of a singular matrix.
    [[nodiscard]] XOLMatrix4x4 inverse() const;
    /// Inverse of an affine matrix (3x3 part and translation); when the 3x3 determinant is below Epsilon in
    /// size the matrix is left as it is and false is returned.
    bool InvertFast();
    [[nodiscard]] XOLMatrix4x4 inverseFast() const;

private:
    using Elements = std::array<float, 16>;  // row by row

    [[nodiscard]] Elements ToElements() const;
    static XOLMatrix4x4 FromElements(const Elements& e);
    /// The ordinary product a . b of row-vector matrices (a applied first).
    static XOLMatrix4x4 Product(const XOLMatrix4x4& a, const XOLMatrix4x4& b);
};

inline constexpr XOLMatrix4x4 XOLMatrix4x4::identity{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                     0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace XOL::Math
