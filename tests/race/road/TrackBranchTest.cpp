/*
 * Checks how a track branch turns distances into places on its tokens and back. The fixture chains
 * three tokens into a branch that starts at 500, so its offsets run from 500 to about 648.54.
 * EvaluateAt maps an offset to a token and a world point, and GetTrackPosition maps a token and
 * its l back to an offset. Further tests cover scaling, an empty branch, tokens from elsewhere and
 * the ordering of branches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/XOLVector3.h"
#include "engine/scene/World.h"
#include "race/road/Token.h"
#include "race/road/TrackBranch.h"

namespace {

using XOL::Math::XOLVector3;
using XOL::Racing::TrackBranch;

// Three tokens end to end along +z from z 100: straight 40, a 90 degree curve of radius 50 to the right,
// and straight 30 leaving along +x, as a block would chain them.
class TrackBranchTest : public ::testing::Test {
protected:
    // The second and third tokens start where TokenToWorld(1, 0) puts the end of the one before.
    // The straight ends at (0, 0, 140), the curve at (50, 0, 190), and the last, turned by 90
    // degrees to match the curve's way out, at (80, 0, 190).
    TrackBranchTest() {
        Token& a = Add(Token::TokenType::Rect, 40.0f, 0.0f, 1.0f, {0, 0, 100}, {0, 0, 0});
        XOLVector3 end;
        XOLVector3 tang;
        a.TokenToWorld(1.0f, 0.0f, end, tang);
        Token& b = Add(Token::TokenType::Curve, 50.0f, 90.0f, -1.0f, end.ToEngine(), {0, 0, 0});
        b.TokenToWorld(1.0f, 0.0f, end, tang);
        Add(Token::TokenType::Rect, 30.0f, 0.0f, 1.0f, end.ToEngine(), {0, 90, 0});
        branch->startLength = 500.0f;
        for (Token* t : tokens) {
            branch->AddToken(*t);
        }
    }
    // Builds a token and records it in tokens but doesn't add it to the branch, so a test can make
    // a loose one. OnMove comes after the shape fields so that it sees them.
    Token& Add(Token::TokenType type, float lengthOrRadius, float arc, float dir, engine::Vector3 at,
               engine::Vector3 euler) {
        engine::Object& o = world.CreateObject("token" + std::to_string(tokens.size()));
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetEulerAngles(euler);
        Token& t = o.AddComponent<Token>();
        t.type = type;
        t.lengthOrRadius = lengthOrRadius;
        t.width = 17.5f;
        t.arcAngle = arc;
        t.curveDir = dir;
        t.OnMove();
        tokens.push_back(&t);
        return t;
    }
    engine::World world;
    std::vector<Token*> tokens;
    std::shared_ptr<TrackBranch> branch = std::make_shared<TrackBranch>();
};

TEST_F(TrackBranchTest, AddingTokensLinksThemAndSumsTheLength) {
    const float curve = 50.0f * 3.1415927f / 2.0f;
    EXPECT_NEAR(branch->Length(), 40.0f + curve + 30.0f, 1e-3f);
    ASSERT_EQ(branch->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(branch->Item(i), tokens[static_cast<std::size_t>(i)]);
        EXPECT_EQ(tokens[static_cast<std::size_t>(i)]->TrackBranchIndex(), i);
        EXPECT_EQ(tokens[static_cast<std::size_t>(i)]->TrackBranch(), branch.get());
    }
    EXPECT_EQ(branch->Item(3), nullptr);
    EXPECT_EQ(branch->Item(-1), nullptr);
}

// Evaluation along the branch: which token, and that the point's track position comes back.
TEST_F(TrackBranchTest, EvaluateAtFindsTheTokenAndTheTrackPositionComesBack) {
    const float curve = 50.0f * 3.1415927f / 2.0f;
    struct Case {
        float offset;
        int token;
        float longitudinal;
    };
    const Case cases[] = {
        {500.0f, 0, 0.0f},                         // the branch's start
        {520.0f, 0, 0.5f},
        {540.0f, 0, 1.0f},                         // exactly a token's start: the previous token's end
        {540.0f + curve * 0.25f, 1, 0.25f},
        {540.0f + curve + 15.0f, 2, 0.5f},
        {540.0f + curve + 30.0f, 2, 1.0f},         // the end
        {9000.0f, 2, 1.0f},                        // beyond the end: clamped
        {-50.0f, 0, 0.0f},                         // before the start: clamped
    };
    for (const Case& c : cases) {
        XOLVector3 pos;
        XOLVector3 tang;
        Token* token = branch->EvaluateAt(c.offset, 0.5f, pos, tang);
        ASSERT_EQ(token, tokens[static_cast<std::size_t>(c.token)]) << "offset " << c.offset;
        float l = 0.0f;
        float t = 0.0f;
        token->WorldToToken(pos, l, t);
        EXPECT_NEAR(l, c.longitudinal, 1e-4f) << "offset " << c.offset;
        EXPECT_NEAR(t, 0.5f, 1e-4f) << "offset " << c.offset;
        // Offsets outside the branch come back as its ends: 9000 as about 648.54 and -50 as 500.
        const float clamped = std::clamp(c.offset, 500.0f, 540.0f + curve + 30.0f);
        EXPECT_NEAR(branch->GetTrackPosition(*token, l), clamped, 1e-2f) << "offset " << c.offset;
    }
}

TEST_F(TrackBranchTest, LengthScaleStretchesTrackPositions) {
    branch->LengthScale(2.0f);
    // Half of 40 m is 20 m, which counts double and gives 540. EvaluateAt undoes the scale and
    // lands at z 100 + 20 = 120.
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(*tokens[0], 0.5f), 500.0f + 2.0f * 20.0f);
    XOLVector3 pos;
    XOLVector3 tang;
    EXPECT_EQ(branch->EvaluateAt(500.0f + 2.0f * 20.0f, 0.0f, pos, tang), tokens[0]);
    EXPECT_NEAR(pos.z, 120.0f, 1e-3f);
    branch->LengthScale(0.0f);
    EXPECT_EQ(branch->InvLengthScale(), 0.0f);  // no infinity
}

TEST_F(TrackBranchTest, EmptyAndForeignTokensAreAnsweredSafely) {
    TrackBranch empty;
    // Set to ones so that the zeros checked below must come from EvaluateAt.
    XOLVector3 pos{1, 1, 1};
    XOLVector3 tang{1, 1, 1};
    EXPECT_EQ(empty.EvaluateAt(10.0f, 0.0f, pos, tang), nullptr);
    EXPECT_EQ(pos, XOLVector3::zero);
    EXPECT_EQ(tang, XOLVector3::zero);
    empty.startLength = 7.0f;
    // tokens[1] isn't on this branch, so the answer is the branch's start and the l of 0.5 adds
    // nothing.
    EXPECT_EQ(empty.GetTrackPosition(*tokens[1], 0.5f), 7.0f);

    // A token whose branch went away has none.
    auto shortLived = std::make_shared<TrackBranch>();
    Token& loose = Add(Token::TokenType::Rect, 10.0f, 0.0f, 1.0f, {0, 0, 0}, {0, 0, 0});
    shortLived->AddToken(loose);
    // This drops the last owner the test holds, so the check fails if the token itself keeps the
    // branch alive.
    shortLived.reset();
    EXPECT_EQ(loose.TrackBranch(), nullptr);
}

TEST(TrackBranchOrder, ComparesByStartLength) {
    TrackBranch a;
    TrackBranch b;
    a.startLength = 1.0f;
    b.startLength = 2.0f;
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(b.CompareTo(a), 1);
    EXPECT_EQ(a.CompareTo(a), 0);
}

}  // namespace
