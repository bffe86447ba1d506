#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "race/road/Token.h"
#include "race/road/TokensManager.h"
#include "race/road/TrackBranch.h"
#include "vehicles/framework/VehicleTrackData.h"

namespace {

// Two straight tokens of 50 m end to end along +z from the origin, strung into a branch that starts at 200 m,
// and one loose token far to the side.
class VehicleTrackDataTest : public ::testing::Test {
protected:
    VehicleTrackDataTest() {
        world.GetTime().UseManualSource();
        Token& a = Add({0, 0, 0});
        Token& b = Add({0, 0, 50});
        a.nextLinks = {b.HandleAs<Token>()};
        b.prevLinks = {a.HandleAs<Token>()};
        branch->startLength = 200.0f;
        branch->AddToken(a);
        branch->AddToken(b);
        Add({100, 0, 0});
        world.CreateObject("tokens").AddComponent<TokensManager>();
        vehicle = &world.CreateObject("car");
        track = &vehicle->AddComponent<VehicleTrackData>();
    }
    Token& Add(engine::Vector3 at) {
        engine::Object& o = world.CreateObject("token");
        o.GetTransform().SetPosition(at);
        Token& t = o.AddComponent<Token>();
        t.lengthOrRadius = 50.0f;
        t.width = 17.5f;
        t.OnMove();
        return t;
    }
    void At(engine::Vector3 p) {
        vehicle->GetTransform().SetPosition(p);
        world.Step(1.0 / 60.0);
    }
    engine::World world;
    std::shared_ptr<XOL::Racing::TrackBranch> branch = std::make_shared<XOL::Racing::TrackBranch>();
    engine::Object* vehicle = nullptr;
    VehicleTrackData* track = nullptr;
};

TEST_F(VehicleTrackDataTest, ItFindsTheTokenUnderTheVehicleAndItsPlaceAlongTheBranch) {
    At({4.375f, 0, 60});
    ASSERT_TRUE(track->IsOnToken());
    ASSERT_TRUE(track->IsOnTrack());
    EXPECT_EQ(track->TrackBranch(), branch.get());
    EXPECT_NEAR(track->Longitudinal(), 0.2f, 1e-4f);
    EXPECT_NEAR(track->Trasversal(), 0.5f, 1e-4f);
    EXPECT_NEAR(track->TrackPosition(), 260.0f, 1e-3f);
    EXPECT_NEAR(track->TokenTangent().z, 1.0f, 1e-4f);

    // Off the road: nothing under it now; the last token and the place on the track are remembered.
    At({40, 0, 60});
    EXPECT_FALSE(track->IsOnToken());
    EXPECT_NE(track->GetToken(), nullptr);
    EXPECT_NEAR(track->TrackPosition(), 260.0f, 1e-3f);
}

TEST_F(VehicleTrackDataTest, ALooseTokenHasNoTrackAndAStillTrackDataIsNotSearched) {
    At({100, 0, 10});  // the loose token is linked to nothing: a search from the road never reaches it
    EXPECT_FALSE(track->IsOnTrack());
    track->alwaysUpdate = false;
    At({0, 0, 10});
    track->ForceUpdate();
    EXPECT_FALSE(track->IsOnTrack());  // not searched: it only updates while alwaysUpdate
    track->alwaysUpdate = true;
    At({0, 0, 10});
    EXPECT_TRUE(track->IsOnTrack());
    EXPECT_NEAR(track->TrackPosition(), 210.0f, 1e-3f);
}

}  // namespace
