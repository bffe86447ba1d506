#include "core/detail/RotationFromAxes.h"

#include <cmath>

namespace XOL::Math::detail {

XOLQuaternion RotationFromAxes(XOLVector3 r0, XOLVector3 r1, XOLVector3 r2) {
    // Trace method on rows (images of the axes), i.e. on the transpose of the column-vector matrix. The
    // branch of the largest diagonal keeps s well away from zero for any rows of length at most 1.
    const float m00 = r0.x, m01 = r0.y, m02 = r0.z;
    const float m10 = r1.x, m11 = r1.y, m12 = r1.z;
    const float m20 = r2.x, m21 = r2.y, m22 = r2.z;
    const float trace = m00 + m11 + m22;
    XOLQuaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m12 - m21) / s, (m20 - m02) / s, (m01 - m10) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m10 + m01) / s, (m20 + m02) / s, (m12 - m21) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m21 + m12) / s, (m20 - m02) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m01 - m10) / s};
    }
    return q.normalized();
}

}  // namespace XOL::Math::detail
