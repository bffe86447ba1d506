/*
 * Cuts small polygons against lists of planes and checks which blends of the input corners come
 * out. Each output vertex holds indices into the input buffer and matching ratios, so the tests
 * first compare that recipe with ExpectVertex and then, in some cases, call Sample to turn it back
 * into a position. The same recipe blends positions or texture coordinates, which is why the
 * clipper returns ratios instead of points. ClipPolygon appends to the caller's list and reports
 * by its result whether anything was left.
 */
#include "core/XOLClip.h"

#include "core/Vector2Mix.h"
#include "core/XOLVector3Mix.h"
#include "engine/platform/Log.h"
#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using XOL::Math::Vector2Mix;
using XOL::Math::XOLClip;
using XOL::Math::XOLMath;
using XOL::Math::XOLPlane;
using XOL::Math::XOLVector3;
using XOL::Math::XOLVector3Mix;
using XOL::Math::test::ExpectNear;
using Vertex = XOL::Math::XOLClip::Vertex;

const std::vector<XOLVector3> kSquare{
    {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
// The distance to this plane is simply x, so the half with x >= 0 is kept and corners 1 and 2 of
// the square survive.
const XOLPlane kKeepPositiveX(XOLVector3::right, 0.0f);

void ExpectVertex(const Vertex& v, const std::vector<int>& indices, const std::vector<float>& ratios) {
    EXPECT_EQ(v.vertexIndices, indices);
    // The size check has to stop the helper here, since the loop indexes both lists by the
    // expected length.
    ASSERT_EQ(v.ratios.size(), ratios.size());
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        EXPECT_FLOAT_EQ(v.ratios[k], ratios[k]) << "ratio " << k;
    }
}

// Corner 0 has x = -1 and corner 1 has x = 1, so edge 0-1 meets the plane at 0.5 and opens the
// output. Edge 2-3 closes it in the same way.
TEST(XOLClipTest, SquareCutThroughItsCentreBlendsTwoEdges) {
    std::vector<Vertex> out;
    const std::vector<XOLPlane> planes{kKeepPositiveX};
    ASSERT_TRUE(XOLClip::ClipPolygon(kSquare, planes, out));
    ASSERT_EQ(out.size(), 4u);
    ExpectVertex(out[0], {0, 1}, {0.5f, 0.5f});
    ExpectVertex(out[1], {1}, {1.0f});
    ExpectVertex(out[2], {2}, {1.0f});
    ExpectVertex(out[3], {2, 3}, {0.5f, 0.5f});
    ExpectNear(out[0].Sample<XOLVector3Mix>(kSquare), {0.0f, -1.0f, 0.0f});
    ExpectNear(out[3].Sample<XOLVector3Mix>(kSquare), {0.0f, 1.0f, 0.0f});
    // Any other attribute blends the same way.
    const std::vector<engine::Vector2> uvs{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    EXPECT_EQ(out[3].Sample<Vector2Mix>(uvs), (engine::Vector2{0.5f, 1.0f}));
}

// The largest x in the triangle is -1, so the first plane removes all of it. The second plane (y +
// 5 >= 0) would keep everything and must not bring it back. The entry already in the list has to
// survive the failure.
TEST(XOLClipTest, PolygonOutsideGivesNothingAndKeepsTheOutput) {
    std::vector<Vertex> out{Vertex(7)};
    const std::vector<XOLVector3> triangle{{-3.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {-2.0f, -1.0f, 0.0f}};
    const std::vector<XOLPlane> planes{kKeepPositiveX, XOLPlane(XOLVector3::up, 5.0f)};
    EXPECT_FALSE(XOLClip::ClipPolygon(triangle, planes, out));
    ASSERT_EQ(out.size(), 1u);
    ExpectVertex(out[0], {7}, {1.0f});
}

TEST(XOLClipTest, PolygonInsideIsAppendedUnchanged) {
    std::vector<Vertex> out{Vertex(7)};
    const std::vector<XOLPlane> planes{XOLPlane(XOLVector3::right, 5.0f)};
    EXPECT_TRUE(XOLClip::ClipPolygon(kSquare, planes, out));
    ASSERT_EQ(out.size(), 5u);
    // Entry 0 is the vertex that was there before the call, so the clipped corners start one place
    // later.
    for (int i = 0; i < 4; ++i) {
        ExpectVertex(out[static_cast<std::size_t>(i) + 1], {i}, {1.0f});
    }
}

TEST(XOLClipTest, VertexOnThePlaneCountsAsInsideAndStaysUnblended) {
    std::vector<Vertex> out;
    const std::vector<XOLVector3> triangle{{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
    const std::vector<XOLPlane> planes{kKeepPositiveX};
    ASSERT_TRUE(XOLClip::ClipPolygon(triangle, planes, out));
    // A lower bound is enough here: edge 2-0 meets the plane exactly at corner 0 and may add a
    // second point there.
    ASSERT_GE(out.size(), 3u);
    ExpectVertex(out[0], {0}, {1.0f});
    ExpectVertex(out[1], {1}, {1.0f});
    for (const Vertex& v : out) {
        EXPECT_GE(v.Sample<XOLVector3Mix>(triangle).x, 0.0f);
    }
}

// The output indices count from the start of the whole buffer, not from the range. The square's
// corners 0 and 1 therefore appear as 2 and 3, and Sample takes the full buffer.
TEST(XOLClipTest, ClipsOnlyTheRequestedRangeOfTheBuffer) {
    std::vector<XOLVector3> buffer{{9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f}};
    buffer.insert(buffer.end(), kSquare.begin(), kSquare.end());
    std::vector<Vertex> out;
    const std::vector<XOLPlane> planes{kKeepPositiveX};
    ASSERT_TRUE(XOLClip::ClipPolygon(buffer, planes, out, 2, 4));
    ASSERT_EQ(out.size(), 4u);
    ExpectVertex(out[0], {2, 3}, {0.5f, 0.5f});
    ExpectNear(out[0].Sample<XOLVector3Mix>(buffer), {0.0f, -1.0f, 0.0f});
}

TEST(XOLClipTest, RangeOutsideTheBufferIsRefused) {
    engine::LogCapture log;
    std::vector<Vertex> out;
    const std::vector<XOLPlane> planes{kKeepPositiveX};
    // Start 2 with count 4 would end at 6 in a buffer of four; the next call starts below zero.
    // Each refusal logs one warning.
    EXPECT_FALSE(XOLClip::ClipPolygon(kSquare, planes, out, 2, 4));
    EXPECT_FALSE(XOLClip::ClipPolygon(kSquare, planes, out, -1, 2));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST(XOLClipTest, ManyPlanesGrowTheListAndChainTheBlends) {
    // Sixteen planes around a circle of radius 0.95 turn the square into a sixteen-sided polygon.
    std::vector<XOLPlane> planes;
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 22.5f * XOLMath::ToRadians;
        // The normal points towards the centre, so a point stays while its reach along the angle
        // is at most 0.95. The corners reach about 1.41 and are all cut off.
        planes.emplace_back(XOLVector3{-std::cos(a), -std::sin(a), 0.0f}, 0.95f);
    }
    std::vector<Vertex> out;
    ASSERT_TRUE(XOLClip::ClipPolygon(kSquare, planes, out));
    EXPECT_EQ(out.size(), 16u);
    for (const Vertex& v : out) {
        float sum = 0.0f;
        for (const float r : v.ratios) {
            sum += r;
        }
        // Every cut weighs its two ends by 1 - t and t, so the ratios must still add up to 1 after
        // many cuts, apart from rounding.
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        const XOLVector3 p = v.Sample<XOLVector3Mix>(kSquare);
        for (const XOLPlane& plane : planes) {
            EXPECT_GE(plane.GetDistanceToPoint(p), -1e-4f) << p.ToString();
        }
    }
}

TEST(XOLClipTest, MergeOfBlendsConcatenatesAndWeighs) {
    ExpectVertex(Vertex::Merge(Vertex(4), Vertex(9), 0.25f), {4, 9}, {0.75f, 0.25f});
    // The first blend holds 0.75 and 0.25. Merging at 0.5 halves both to 0.375 and 0.125, and the
    // new corner takes the other 0.5.
    ExpectVertex(Vertex::Merge(Vertex(0, 1, 0.25f), Vertex(2), 0.5f), {0, 1, 2}, {0.375f, 0.125f, 0.5f});
}

}  // namespace
