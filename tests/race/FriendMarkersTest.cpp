#include "tests/race/RaceTestWorld.h"
#include "tests/support/race/ScopedTutorial.h"

#include "race/objects/FriendMarkerBehaviour.h"
#include "race/spawning/KorvaneFBFriendsSpawner.h"

#include "engine/scene/Transform.h"

// Friends' signs by the road: placed in the order of their records' ranks, 300 world metres ahead of the car
// once the run comes within 200 game metres of a score; none during the tutorial, none with no friends.
namespace {

VlSocialApiUtils::ScoreData Score(const char* id, std::int64_t score, std::int64_t rank) {
    VlSocialApiUtils::ScoreData data;
    data.id = id;
    data.score = score;
    data.rank = rank;
    return data;
}

class FriendMarkersTest : public RaceTestWorld {
protected:
    FriendMarkersTest() {
        markerTemplate = &world.CreateObject("FriendMarker");
        markerTemplate->AddComponent<FriendMarkerBehaviour>();
        markerTemplate->SetActive(false);
        friends = &managers->AddComponent<KorvaneFBFriendsSpawner>();
        friends->markerTemplate = markerTemplate->GetHandle();
        car->GetTransform().SetPosition({0.0f, 0.0f, 40.0f});
        world.Step();
        gameplay->RaceStarted();
    }
    engine::Object* markerTemplate = nullptr;
    KorvaneFBFriendsSpawner* friends = nullptr;
};

TEST_F(FriendMarkersTest, WithNoFriendsNothingIsPlaced) {
    friends->Initialize();  // the social client, logged out, has no scores
    Run(0.5f);
    EXPECT_EQ(friends->NextFriendDistanceIdx(), -1);
    EXPECT_EQ(friends->UsedMarkers(), 0u);
}

TEST_F(FriendMarkersTest, RecordsArePlacedByRankAndOneAlreadyWithinReachAtOnceThreeHundredMetresAhead) {
    friends->UseScores({Score("a", 100, 1), Score("b", 150, 3), Score("c", 5000, 2)});
    friends->Initialize();
    Run(0.1f);
    // Highest rank first: b (150, within 200 of a distance of 0) at once, then c waits for its distance.
    EXPECT_EQ(friends->UsedMarkers(), 1u);
    EXPECT_EQ(friends->NextFriendDistanceIdx(), 1);
    int markers = 0;
    world.ForEachObject([&](engine::Object& object) {
        if (object.ActiveInHierarchy() && object.GetComponent<FriendMarkerBehaviour>() != nullptr) {
            ++markers;
            EXPECT_NEAR(object.GetTransform().Position().z, 340.0f, 1e-3f);
        }
    });
    EXPECT_EQ(markers, 1);
    friends->DestroyAll();
    Run(0.05f);
    EXPECT_EQ(friends->UsedMarkers(), 0u);
}

TEST_F(FriendMarkersTest, DuringTheTutorialNoSignIsPlaced) {
    const ScopedTutorial tutorial(world);
    friends->UseScores({Score("a", 10, 1)});
    friends->Initialize();
    Run(0.5f);
    EXPECT_EQ(friends->UsedMarkers(), 0u);
    EXPECT_EQ(friends->NextFriendDistanceIdx(), 0);
}

TEST_F(FriendMarkersTest, ASignGoesOnceTheCarIsThirtyMetresPastIt) {
    friends->UseScores({Score("a", 10, 1)});
    friends->Initialize();
    Run(0.1f);
    ASSERT_EQ(friends->UsedMarkers(), 1u);
    car->GetTransform().SetPosition({0.0f, 0.0f, 40.0f + 300.0f + 29.0f});
    Run(0.1f);
    EXPECT_EQ(friends->UsedMarkers(), 1u);
    car->GetTransform().SetPosition({0.0f, 0.0f, 40.0f + 300.0f + 31.0f});
    Run(0.1f);
    EXPECT_EQ(friends->UsedMarkers(), 0u);
}

}  // namespace
