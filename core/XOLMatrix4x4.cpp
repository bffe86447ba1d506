/*
 * Builds, takes apart, multiplies and inverts 4x4 transforms that act on row vectors: the three
 * axes are the first three rows, the translation is the fourth, and a point maps as p' = p M. The
 * axis setters and SetPosition are the building blocks for TRS, LookAt and the scale and rotation
 * setters. Products and the general inverse work on a flat row-major copy of the elements, so
 * results are written back only once complete. Both inversions report failure through their return
 * value and leave the matrix untouched in that case.
 */
#include "core/XOLMatrix4x4.h"

#include "core/detail/RotationFromAxes.h"

#include <cmath>

namespace XOL::Math {

// Element mRC comes from m.m[C][R], so the x translation at m.m[0][3] lands in m30.
XOLMatrix4x4 XOLMatrix4x4::FromEngine(const engine::Matrix4x4& m) {
    // The platform's matrices map column vectors; the same map on row vectors is the transpose.
    return {m.m[0][0], m.m[1][0], m.m[2][0], m.m[3][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[3][1],
            m.m[0][2], m.m[1][2], m.m[2][2], m.m[3][2], m.m[0][3], m.m[1][3], m.m[2][3], m.m[3][3]};
}

engine::Matrix4x4 XOLMatrix4x4::ToEngine() const {
    const Elements e = ToElements();
    engine::Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The indices are swapped to mirror FromEngine; changing one without the other breaks
            // the round trip.
            r.m[column][row] = e[static_cast<std::size_t>(row * 4 + column)];
        }
    }
    return r;
}

// Row-major order, element (row, column) at row * 4 + column; Product and Adjugate index by this
// layout.
XOLMatrix4x4::Elements XOLMatrix4x4::ToElements() const {
    return {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
}

XOLMatrix4x4 XOLMatrix4x4::FromElements(const Elements& e) {
    return {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], e[13], e[14], e[15]};
}

XOLMatrix4x4 XOLMatrix4x4::transposed() const {
    return {m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33};
}

// Also clears the row's fourth element, so any projective part held there is lost.
void XOLMatrix4x4::SetXAxis(XOLVector3 v) {
    m00 = v.x;
    m01 = v.y;
    m02 = v.z;
    m03 = 0.0f;
}

void XOLMatrix4x4::SetYAxis(XOLVector3 v) {
    m10 = v.x;
    m11 = v.y;
    m12 = v.z;
    m13 = 0.0f;
}

void XOLMatrix4x4::SetZAxis(XOLVector3 v) {
    m20 = v.x;
    m21 = v.y;
    m22 = v.z;
    m23 = 0.0f;
}

// Leaves m33 alone, so code that builds a matrix from nothing has to set it to 1 itself, as TRS
// and LookAt do.
void XOLMatrix4x4::SetPosition(XOLVector3 v) {
    m30 = v.x;
    m31 = v.y;
    m32 = v.z;
}

// Lengths carry no sign: an axis scaled by -2 reads back as 2.
XOLVector3 XOLMatrix4x4::scale() const { return {xAxis().magnitude(), yAxis().magnitude(), zAxis().magnitude()}; }

// Replaces the current scale rather than multiplying it: an axis of length 3 set to 2 ends with
// length 2.
void XOLMatrix4x4::SetScale(XOLVector3 s) {
    SetXAxis(xAxis().normalized() * s.x);
    SetYAxis(yAxis().normalized() * s.y);
    SetZAxis(zAxis().normalized() * s.z);
}

XOLQuaternion XOLMatrix4x4::rotation() const {
    // The axes are normalized first so that the scale does not leak into the rotation.
    return detail::RotationFromAxes(xAxis().normalized(), yAxis().normalized(), zAxis().normalized());
}

void XOLMatrix4x4::SetRotation(XOLQuaternion q) {
    // Must be read before the axes are overwritten, since the scale exists only as their lengths.
    const XOLVector3 s = scale();
    SetXAxis(q * XOLVector3::right * s.x);
    SetYAxis(q * XOLVector3::up * s.y);
    SetZAxis(q * XOLVector3::forward * s.z);
}

// A point is scaled first, then rotated, then moved by t.
XOLMatrix4x4 XOLMatrix4x4::TRS(XOLVector3 t, XOLQuaternion q, XOLVector3 s) {
    XOLMatrix4x4 r;
    r.SetXAxis(q * XOLVector3::right * s.x);
    r.SetYAxis(q * XOLVector3::up * s.y);
    r.SetZAxis(q * XOLVector3::forward * s.z);
    r.SetPosition(t);
    r.m33 = 1.0f;
    return r;
}

// Gives the placement of an object at eye whose z axis points at target, not the inverse that a
// view transform needs. up must not be parallel to the viewing direction, or the cross product for
// x vanishes.
XOLMatrix4x4 XOLMatrix4x4::LookAt(XOLVector3 eye, XOLVector3 target, XOLVector3 up) {
    const XOLVector3 z = (target - eye).normalized();
    const XOLVector3 x = XOLVector3::Cross(up, z).normalized();
    // Already of unit length, because z and x are perpendicular unit vectors. With z = (0, 0, 1)
    // and up = (0, 1, 0), x is (1, 0, 0) and y is (0, 1, 0).
    const XOLVector3 y = XOLVector3::Cross(z, x);
    XOLMatrix4x4 r;
    r.SetXAxis(x);
    r.SetYAxis(y);
    r.SetZAxis(z);
    r.SetPosition(eye);
    r.m33 = 1.0f;
    return r;
}

XOLVector3 XOLMatrix4x4::MultiplyPoint(XOLVector3 p) const {
    const XOLVector3 r = MultiplyPoint3x4(p);
    // With a fourth column of 0, 0, 0, 1 this is 1 and the division changes nothing.
    const float w = p.x * m03 + p.y * m13 + p.z * m23 + m33;
    // A point on the plane at infinity has no finite image; keep the undivided one rather than infinities.
    return w != 0.0f ? r / w : r;
}

// Row i of a times column j of b. With row vectors the result applies a first, then b.
XOLMatrix4x4 XOLMatrix4x4::Product(const XOLMatrix4x4& a, const XOLMatrix4x4& b) {
    const Elements x = a.ToElements();
    const Elements y = b.ToElements();
    Elements r{};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            r[i * 4 + j] =
                x[i * 4] * y[j] + x[i * 4 + 1] * y[4 + j] + x[i * 4 + 2] * y[8 + j] + x[i * 4 + 3] * y[12 + j];
        }
    }
    return FromElements(r);
}

// The operands are swapped, so in x * y the right-hand y is applied to a point first, then x.
XOLMatrix4x4 XOLMatrix4x4::operator*(const XOLMatrix4x4& b) const { return Product(b, *this); }

// m0 acts before the present transform, the same as *this * m0.
XOLMatrix4x4& XOLMatrix4x4::Append(const XOLMatrix4x4& m0) { return *this = Product(m0, *this); }

// m1 acts after the present transform, the same as m1 * *this.
XOLMatrix4x4& XOLMatrix4x4::Prepend(const XOLMatrix4x4& m1) { return *this = Product(*this, m1); }

namespace {

// Cofactor expansion shared by the determinant and the general inverse; inv receives the adjugate.
float Adjugate(const std::array<float, 16>& m, std::array<float, 16>& inv) {
    // inv must not be the same array as m, which is still read after the first results are
    // written.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // Expands along the first row of m, whose cofactors sit in the first column of the adjugate.
    // For a diagonal of 2, 3, 4, 1 inv[0] is 12 and the determinant 24, so dividing gives 1/2.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

}  // namespace

float XOLMatrix4x4::determinant() const {
    std::array<float, 16> adjugate{};
    return Adjugate(ToElements(), adjugate);
}

bool XOLMatrix4x4::Invert() {
    std::array<float, 16> adjugate{};
    const float det = Adjugate(ToElements(), adjugate);
    // Dividing by a zero determinant would fill the matrix with infinities and NaNs.
    if (det == 0.0f || !std::isfinite(det)) {
        return false;
    }
    const float invDet = 1.0f / det;
    for (float& e : adjugate) {
        e *= invDet;
    }
    *this = FromElements(adjugate);
    return true;
}

// Drops the success flag: a matrix that cannot be inverted comes back as an unchanged copy.
XOLMatrix4x4 XOLMatrix4x4::inverse() const {
    XOLMatrix4x4 copy = *this;
    copy.Invert();
    return copy;
}

// Valid only for a fourth column of 0, 0, 0, 1: that column is never read, and the result is given
// the same one.
bool XOLMatrix4x4::InvertFast() {
    // 3x3 inverse by cofactors: row i of the inverse holds the cofactors of column i.
    const float c00 = m11 * m22 - m12 * m21;
    const float c01 = m12 * m20 - m10 * m22;
    const float c02 = m10 * m21 - m11 * m20;
    const float det = m00 * c00 + m01 * c01 + m02 * c02;
    // Written as a negated >= so that a NaN determinant is rejected too. The limit applies to the
    // volume scale: a uniform scale of 0.02 gives 0.000008 and fails, while 0.03 gives 0.000027
    // and passes.
    if (!(std::fabs(det) >= XOLMath::Epsilon)) {
        return false;
    }
    const float invDet = 1.0f / det;
    const float i00 = c00 * invDet;
    const float i01 = (m02 * m21 - m01 * m22) * invDet;
    const float i02 = (m01 * m12 - m02 * m11) * invDet;
    const float i10 = c01 * invDet;
    const float i11 = (m00 * m22 - m02 * m20) * invDet;
    const float i12 = (m02 * m10 - m00 * m12) * invDet;
    const float i20 = c02 * invDet;
    const float i21 = (m01 * m20 - m00 * m21) * invDet;
    const float i22 = (m00 * m11 - m01 * m10) * invDet;
    // p' = p A + t, so p = p' A^-1 - t A^-1.
    const XOLVector3 t = position();
    const XOLMatrix4x4 inv3{i00, i01, i02, 0.0f, i10, i11, i12, 0.0f, i20, i21, i22, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    // For a uniform scale of 2 and a translation of (4, 0, 0) this is (-2, 0, 0): x = 1 maps to 6,
    // and 6 * 0.5 - 2 is 1 again.
    const XOLVector3 p = -inv3.MultiplyVector(t);
    *this = inv3;
    SetPosition(p);
    return true;
}

// As with inverse(), a failed inversion shows only as an unchanged copy; call InvertFast where the
// caller has to know.
XOLMatrix4x4 XOLMatrix4x4::inverseFast() const {
    XOLMatrix4x4 copy = *this;
    copy.InvertFast();
    return copy;
}

}  // namespace XOL::Math
