/*
 * Compares vectors, rotations and matrices within an absolute tolerance through non-fatal gtest
 * expectations, so one call can report several wrong components and the test still runs on.
 */
#pragma once

#include "core/XOLMatrix4x4.h"
#include "core/XOLQuaternion.h"
#include "core/XOLVector3.h"
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

// Approximate comparisons shared by the math tests; each reports the failing component.
namespace XOL::Math::test {

inline void ExpectNear(XOLVector3 actual, XOLVector3 expected, float epsilon = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, epsilon) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, epsilon) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, epsilon) << actual.ToString() << " vs " << expected.ToString();
}

/// Same rotation: q and -q both count.
inline void ExpectSameRotation(XOLQuaternion actual, XOLQuaternion expected, float epsilon = 1e-5f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so both
    // inputs must be normalized. The cosine is flat near 1: the default 1e-5 lets rotations about
    // 0.5 degrees apart pass.
    EXPECT_NEAR(std::fabs(XOLQuaternion::Dot(actual, expected)), 1.0f, epsilon)
        << actual.ToString() << " vs " << expected.ToString();
}

inline void ExpectNear(const engine::Matrix4x4& actual, const engine::Matrix4x4& expected, float epsilon = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], epsilon) << "element [" << r << "][" << c << "]";
        }
    }
}

// Delegates to the engine overload, so a failure names the element by its engine row and column.
inline void ExpectNear(const XOLMatrix4x4& actual, const XOLMatrix4x4& expected, float epsilon = 1e-5f) {
    ExpectNear(actual.ToEngine(), expected.ToEngine(), epsilon);
}

}  // namespace XOL::Math::test
