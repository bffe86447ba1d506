/*
 * Builds placement and projection matrices and transforms, compares, transposes and inverts them,
 * returning results by value. Projected points need MultiplyPoint, which divides by w; a TRS
 * matrix keeps w at 1.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <numbers>

namespace engine {

// Equals translate * rotate * scale: each column is a rotated axis times its scale, so scaling
// acts first. q must have unit length. A quarter turn about z has z = w = 0.707, so zz and wz are
// 0.5 and, at scale 1, column 0 is (0, 1, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m[0][0] = (1.0f - 2.0f * (yy + zz)) * s.x;
    r.m[1][0] = (2.0f * (xy + wz)) * s.x;
    r.m[2][0] = (2.0f * (xz - wy)) * s.x;
    r.m[0][1] = (2.0f * (xy - wz)) * s.y;
    r.m[1][1] = (1.0f - 2.0f * (xx + zz)) * s.y;
    r.m[2][1] = (2.0f * (yz + wx)) * s.y;
    r.m[0][2] = (2.0f * (xz + wy)) * s.z;
    r.m[1][2] = (2.0f * (yz - wx)) * s.z;
    r.m[2][2] = (1.0f - 2.0f * (xx + yy)) * s.z;
    r.m[0][3] = p.x;
    r.m[1][3] = p.y;
    r.m[2][3] = p.z;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // Dividing by 360 converts to radians and halves the angle at once: 90 degrees gives f = 1.
    const float f = 1.0f / std::tan(fovYDeg * std::numbers::pi_v<float> / 360.0f);
    Matrix4x4 r;
    r.m[0][0] = aspect != 0.0f ? f / aspect : f;
    r.m[1][1] = f;
    const float depth = zNear - zFar;
    r.m[2][2] = depth != 0.0f ? (zFar + zNear) / depth : -1.0f;
    r.m[2][3] = depth != 0.0f ? 2.0f * zFar * zNear / depth : 0.0f;
    // Copies -z into w, so the view looks along -z and the divide maps near to -1 and far to +1.
    // With near 1 and far 3, row 2 ends in (-2, -3): z = -3 gives 3 over w = 3.
    r.m[3][2] = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 o = Identity();
    // An empty range would divide by zero, so the identity comes back instead.
    if (r == l || t == b || f == n) {
        return o;
    }
    o.m[0][0] = 2.0f / (r - l);
    o.m[1][1] = 2.0f / (t - b);
    o.m[2][2] = -2.0f / (f - n);
    o.m[0][3] = -(r + l) / (r - l);
    o.m[1][3] = -(t + b) / (t - b);
    o.m[2][3] = -(f + n) / (f - n);
    return o;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (m[i][j] != o.m[i][j]) {
                return false;
            }
        }
    }
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector3 r = MultiplyPoint3x4(p);
    const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    return w != 0.0f ? r / w : r;
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m[j][i];
        }
    }
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Gauss-Jordan with partial pivoting on a copy.
    float a[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0f : 0.0f;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        if (std::fabs(a[pivot][c]) < 1e-12f) {
            return Matrix4x4{};
        }
        if (pivot != c) {
            for (int j = 0; j < 8; ++j) {
                std::swap(a[c][j], a[pivot][j]);
            }
        }
        const float inv = 1.0f / a[c][c];
        for (int j = 0; j < 8; ++j) {
            a[c][j] *= inv;
        }
        // Clears the column above the pivot as well as below, so no back substitution is needed.
        for (int r = 0; r < 4; ++r) {
            if (r != c && a[r][c] != 0.0f) {
                // Copied first, because the loop overwrites a[r][c] at j = c.
                const float f = a[r][c];
                for (int j = 0; j < 8; ++j) {
                    a[r][j] -= f * a[c][j];
                }
            }
        }
    }
    Matrix4x4 out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out.m[i][j] = a[i][j + 4];
        }
    }
    return out;
}

}  // namespace engine
