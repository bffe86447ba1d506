/*
 * Checks the geometry of a road token: the mapping between world points and the token's own
 * coordinates, l from 0 to 1 along it and t from -1 to 1 across it. The parameterised tests run
 * the round trip, the centre line's length and the bounding box over straight and curved shapes,
 * each built by Make. The TokenEdges tests build their own worlds for known points, degenerate
 * sizes, ids, lookup through the level root and the mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/XOLBounds.h"
#include "core/XOLVector3.h"
#include "engine/render/Mesh.h"
#include "engine/scene/World.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/road/Token.h"

namespace {

using XOL::Math::XOLBounds;
using XOL::Math::XOLVector3;

constexpr float kRoundTrip = 1e-4f;

// For a Rect, lengthOrRadius is the length and arcAngle is left at 0. For a Curve it is the radius
// of the centre line, arcAngle is in degrees, and curveDir is 1 for a left bend and -1 for a right
// one.
struct Shape {
    std::string name;
    Token::TokenType type;
    float lengthOrRadius;
    float width;
    float arcAngle;
    float curveDir;
    engine::Vector3 position;
    engine::Vector3 euler;  // degrees
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Shape's namespace;
// without it a failing case would print as raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class TokenTest : public ::testing::TestWithParam<Shape> {
protected:
    Token& Make(const Shape& s) {
        engine::Object& o = world.CreateObject(s.name);
        o.GetTransform().SetPosition(s.position);
        o.GetTransform().SetEulerAngles(s.euler);
        Token& t = o.AddComponent<Token>();
        t.type = s.type;
        t.lengthOrRadius = s.lengthOrRadius;
        t.width = s.width;
        t.arcAngle = s.arcAngle;
        t.curveDir = s.curveDir;
        t.OnMove();  // the shape is set after waking, as a block's scene settings are
        return t;
    }
    engine::World world;
};

// World to token and back, over the whole surface, for straight and curved tokens turned and moved.
TEST_P(TokenTest, TokenToWorldAndBackRoundTrips) {
    const Token& token = Make(GetParam());
    // Steps of 0.125 and 0.25 are exact in binary, so both loops land on 1.0 and test the far
    // edges too: 9 by 9 points per shape.
    for (float l = 0.0f; l <= 1.0f; l += 0.125f) {
        for (float t = -1.0f; t <= 1.0f; t += 0.25f) {
            XOLVector3 pos;
            XOLVector3 tang;
            token.TokenToWorld(l, t, pos, tang);
            float l2 = -9.0f;
            float t2 = -9.0f;
            token.WorldToToken(pos, l2, t2);
            EXPECT_NEAR(l2, l, kRoundTrip) << "at (" << l << ", " << t << ")";
            EXPECT_NEAR(t2, t, kRoundTrip) << "at (" << l << ", " << t << ")";
            EXPECT_NEAR(tang.magnitude(), 1.0f, 1e-4f);
        }
    }
}

// Distances along the centre line are the token's length, so the track positions of the builder hold.
TEST_P(TokenTest, CentreLineIsAsLongAsTheToken) {
    const Token& token = Make(GetParam());
    float along = 0.0f;
    XOLVector3 previous;
    XOLVector3 tang;
    token.TokenToWorld(0.0f, 0.0f, previous, tang);
    // Chords fall a little short of an arc. At 256 steps the 170 degree curve has chords of about
    // 0.66 degrees, which lose some 6 parts in a million, far within the tolerance of 1 in 1000.
    for (int i = 1; i <= 256; ++i) {
        XOLVector3 p;
        token.TokenToWorld(static_cast<float>(i) / 256.0f, 0.0f, p, tang);
        along += XOLVector3::Distance(previous, p);
        previous = p;
    }
    EXPECT_NEAR(along, token.Length(), token.Length() * 1e-3f);
}

// The box encloses the whole surface, bulge of an arc included.
TEST_P(TokenTest, BoundsEncloseTheSurface) {
    const Token& token = Make(GetParam());
    const XOLBounds box = token.ComputeBounds();
    for (int i = 0; i <= 64; ++i) {
        // Testing the two edges is enough: the points across the road at one l lie on the line
        // between them, and a box that holds both ends holds that line.
        for (const float t : {-1.0f, 1.0f}) {
            XOLVector3 p;
            XOLVector3 tang;
            token.TokenToWorld(static_cast<float>(i) / 64.0f, t, p, tang);
            EXPECT_GE(p.x, box.min.x - 1e-3f);
            EXPECT_LE(p.x, box.max.x + 1e-3f);
            EXPECT_GE(p.z, box.min.z - 1e-3f);
            EXPECT_LE(p.z, box.max.z + 1e-3f);
        }
    }
    // The box carries no height: even StraightMovedTurned, which lies at y 3, must give 0 here.
    EXPECT_EQ(box.min.y, 0.0f);
    EXPECT_EQ(box.max.y, 0.0f);
}

// The 170 degree arc reaches past its end points along some world axis, so a box made from its
// corners alone would fail. The shape names become parts of test names, so they must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TokenTest,
    ::testing::Values(Shape{"Straight", Token::TokenType::Rect, 40.0f, 17.5f, 0.0f, 1.0f, {0, 0, 0}, {0, 0, 0}},
                      Shape{"StraightMovedTurned", Token::TokenType::Rect, 60.0f, 17.5f, 0.0f, 1.0f,
                            {12, 3, 500}, {0, 37, 0}},
                      Shape{"CurveLeft", Token::TokenType::Curve, 50.0f, 17.5f, 90.0f, 1.0f, {0, 0, 0}, {0, 0, 0}},
                      Shape{"CurveRight", Token::TokenType::Curve, 80.0f, 17.5f, 45.0f, -1.0f, {0, 0, 0}, {0, 0, 0}},
                      Shape{"CurveTurnedAcrossAxes", Token::TokenType::Curve, 30.0f, 10.0f, 170.0f, -1.0f,
                            {-40, 0, 900}, {0, 120, 0}}),
    [](const ::testing::TestParamInfo<Shape>& info) { return info.param.name; });

TEST(TokenEdges, StraightTokenCornersMapToTheirCoordinates) {
    engine::World world;
    Token& token = world.CreateObject("t").AddComponent<Token>();
    token.lengthOrRadius = 40.0f;
    token.width = 17.5f;
    float l = 0.0f;
    float t = 0.0f;
    token.WorldToToken({0, 0, 0}, l, t);
    EXPECT_FLOAT_EQ(l, 0.0f);
    EXPECT_FLOAT_EQ(t, 0.0f);
    token.WorldToToken({8.75f, 0, 40.0f}, l, t);
    EXPECT_FLOAT_EQ(l, 1.0f);
    EXPECT_FLOAT_EQ(t, 1.0f);
}

TEST(TokenEdges, CurveToTheLeftHasItsCentreOnTheLeft) {
    engine::World world;
    Token& token = world.CreateObject("t").AddComponent<Token>();
    token.type = Token::TokenType::Curve;
    token.lengthOrRadius = 50.0f;
    token.width = 17.5f;
    token.arcAngle = 90.0f;
    token.curveDir = 1.0f;
    EXPECT_NEAR(token.Center().x, -50.0f, 1e-4f);
    // A quarter of the way along the centre line: 22.5 degrees round the centre, moving forward.
    const float a = 22.5f * 0.017453292f;
    // With a = 22.5 degrees this is about (-3.81, 0, 19.13). 22.5 of 90 degrees gives l = 0.25,
    // and lying on the centre line gives t = 0.
    const XOLVector3 quarter{-50.0f + 50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a)};
    float l = 0.0f;
    float t = 9.0f;
    token.WorldToToken(quarter, l, t);
    EXPECT_NEAR(l, 0.25f, 1e-4f);
    EXPECT_NEAR(t, 0.0f, 1e-4f);
    EXPECT_NEAR(token.Length(), 50.0f * 3.1415927f / 2.0f, 1e-3f);
    // On a curve SetLength keeps the radius and changes the angle: 157.08 / 50 is pi radians, or
    // 180 degrees.
    token.SetLength(50.0f * 3.1415927f);
    EXPECT_NEAR(token.arcAngle, 180.0f, 1e-2f);
}

// A token without length, width or angle must not divide by zero: it answers 0 on that coordinate.
TEST(TokenEdges, DegenerateTokensAnswerZeroNotInfinity) {
    engine::World world;
    struct Case {
        Token::TokenType type;
        float lengthOrRadius, width, arcAngle;
    };
    for (const Case c : {Case{Token::TokenType::Rect, 0.0f, 17.5f, 0.0f}, Case{Token::TokenType::Rect, 40.0f, 0.0f, 0.0f},
                         Case{Token::TokenType::Curve, 50.0f, 17.5f, 0.0f},
                         Case{Token::TokenType::Curve, 50.0f, 0.0f, 30.0f}}) {
        Token& token = world.CreateObject("t").AddComponent<Token>();
        token.type = c.type;
        token.lengthOrRadius = c.lengthOrRadius;
        token.width = c.width;
        token.arcAngle = c.arcAngle;
        float l = 7.0f;
        float t = 7.0f;
        token.WorldToToken({3, 0, 5}, l, t);
        EXPECT_TRUE(std::isfinite(l) && std::isfinite(t));
        // The Rect cases also have arcAngle 0, so the angle counts for curves alone. The 40 m Rect
        // without width still has a real l: z 5 gives 5 / 40 = 0.125.
        if (c.lengthOrRadius == 0.0f || (c.type == Token::TokenType::Curve && c.arcAngle == 0.0f)) {
            EXPECT_EQ(l, 0.0f);
        }
        if (c.width == 0.0f) {
            EXPECT_EQ(t, 0.0f);
        }
    }
}

TEST(TokenEdges, TokensGetConsecutiveIdsAndCopiesTheirOwn) {
    engine::World world;
    Token& a = world.CreateObject("a").AddComponent<Token>();
    Token& b = world.CreateObject("b").AddComponent<Token>();
    EXPECT_EQ(b.UniqueId(), a.UniqueId() + 1);
    EXPECT_FALSE(a.IsTrackToken());
    const engine::Object& copy = world.Instantiate(b.GetObject());
    EXPECT_EQ(copy.GetComponent<Token>()->UniqueId(), b.UniqueId() + 1);
}

// Moving a block re-files its tokens, so a position query finds them where the block now is.
TEST(TokenEdges, MovedTokenIsFoundWhereItNowLies) {
    engine::World world;
    engine::Object& levelObject = world.CreateObject("Level");
    LevelRoot& root = levelObject.AddComponent<LevelRoot>();
    // The bounds are set before Initialize and hold the token in both places, z 0 to 40 and z 3000
    // to 3040.
    root.worldBoundsMin = {-1000, -100, -1000};
    root.worldBoundsMax = {1000, 100, 5000};
    engine::Object& block = world.CreateObject("Block", &levelObject);
    Token& token = block.AddComponent<Token>();
    token.lengthOrRadius = 40.0f;
    token.width = 17.5f;
    LevelObject& level = block.AddComponent<LevelObject>();
    level.SetCategory("tokens");
    root.Initialize();
    ASSERT_EQ(root.Query(XOLBounds({0, 0, 20}, {1, 1, 1}), "tokens").size(), 1u);

    block.GetTransform().SetPosition({0, 0, 3000});
    token.OnMove();
    EXPECT_TRUE(root.Query(XOLBounds({0, 0, 20}, {1, 1, 1}), "tokens").empty());
    EXPECT_EQ(root.Query(XOLBounds({0, 0, 3020}, {1, 1, 1}), "tokens").size(), 1u);
}

TEST(TokenEdges, CreateMeshLaysTheSurfaceInLocalSpace) {
    engine::World world;
    engine::Object& o = world.CreateObject("t");
    o.GetTransform().SetPosition({5, 0, 100});
    Token& token = o.AddComponent<Token>();
    token.lengthOrRadius = 40.0f;
    token.width = 17.5f;
    token.OnMove();
    engine::Mesh mesh;
    token.CreateMesh(4, mesh, false);
    // Four segments make five rows of two vertices, 10 in all, and 4 x 2 triangles, 24 indices.
    ASSERT_EQ(mesh.Vertices().size(), 10u);
    ASSERT_EQ(mesh.Indices().size(), 24u);
    EXPECT_NEAR(mesh.LocalBounds().Min().x, -8.75f, 1e-4f);
    EXPECT_NEAR(mesh.LocalBounds().Max().z, 40.0f, 1e-4f);
    // The mesh already holds 10 vertices; a count of 16 and not 26 shows that the old ones are
    // replaced.
    token.CreateMesh(2, mesh, true);
    EXPECT_EQ(mesh.Vertices().size(), 16u);
}

}  // namespace
