#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/XOLVector3.h"
#include "engine/scene/World.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/road/Token.h"
#include "race/road/TokensManager.h"
#include "race/road/TrackBranch.h"

namespace {

using XOL::Math::XOLVector3;
using XOL::Racing::TrackBranch;

// A small graph: a main road of three 40 m tokens and a 40 m side token lying over the second one (a fork),
// under a level root that files them.
class TokensManagerTest : public ::testing::Test {
protected:
    TokensManagerTest() {
        engine::Object& level = world.CreateObject("Level");
        root = &level.AddComponent<LevelRoot>();
        root->worldBoundsMin = {-500, -50, -500};
        root->worldBoundsMax = {500, 50, 500};
        for (int i = 0; i < 3; ++i) {
            main.push_back(&Add(level, {0, 0, 40.0f * static_cast<float>(i)}));
        }
        side = &Add(level, {3, 0, 40});
        Link(*main[0], *main[1]);
        Link(*main[1], *main[2]);
        Link(*main[0], *side);
        world.CreateObject("Tokens").AddComponent<TokensManager>();
        root->Initialize();
    }
    Token& Add(engine::Object& parent, engine::Vector3 at) {
        engine::Object& o = world.CreateObject("token", &parent);
        o.GetTransform().SetPosition(at);
        Token& t = o.AddComponent<Token>();
        t.lengthOrRadius = 40.0f;
        t.width = 17.5f;
        t.OnMove();
        o.AddComponent<LevelObject>().SetCategory("tokens");
        return t;
    }
    static void Link(Token& a, Token& b) {
        a.nextLinks.push_back(b.HandleAs<Token>());
        b.prevLinks.push_back(a.HandleAs<Token>());
    }
    engine::World world;
    LevelRoot* root = nullptr;
    std::vector<Token*> main;
    Token* side = nullptr;
};

TEST_F(TokensManagerTest, SearchWalksTheWholeGraphBreadthFirst) {
    TokensManager& manager = *TokensManager::Instance();
    EXPECT_EQ(manager.Tokens().size(), 4u);
    // From the last token backwards: the point at z 60 lies on the second main token and on the side token.
    const auto hits = manager.GetTokens({2, 0, 60}, main[2]);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].token, main[1]);
    EXPECT_EQ(hits[1].token, side);
    EXPECT_NEAR(hits[0].longitudinal, 0.5f, 1e-5f);
    EXPECT_NEAR(hits[0].position.z, 60.0f, 1e-4f);

    TokensManager::TokenHit first;
    ASSERT_TRUE(manager.GetToken({2, 0, 60}, main[2], first));
    EXPECT_EQ(first.token, main[1]);
    EXPECT_FALSE(manager.GetToken({100, 0, 60}, main[2], first));
    EXPECT_EQ(first.token, nullptr);
}

TEST_F(TokensManagerTest, WithoutAStartTokenTheLevelRootFindsOne) {
    TokensManager::TokenHit hit;
    ASSERT_TRUE(TokensManager::Instance()->GetToken({0, 0, 100}, hit));
    EXPECT_EQ(hit.token, main[2]);
}

TEST_F(TokensManagerTest, BranchFilterAndMask) {
    auto branch = std::make_shared<TrackBranch>();
    branch->mask = 2;
    for (Token* t : main) {
        branch->AddToken(*t);
    }
    TokensManager& manager = *TokensManager::Instance();
    // Only the branch's own tokens.
    auto hits = manager.GetTokens({2, 0, 60}, nullptr, branch.get(), false, -1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].token, main[1]);
    // A mask that no branch matches leaves only the tokens without a branch.
    hits = manager.GetTokens({2, 0, 60}, main[0], nullptr, false, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].token, side);
}

TEST(TokensManagerEmpty, NoTokenNoHit) {
    engine::World world;
    TokensManager& manager = world.CreateObject("Tokens").AddComponent<TokensManager>();
    EXPECT_TRUE(manager.GetTokens({0, 0, 0}).empty());
}

}  // namespace
