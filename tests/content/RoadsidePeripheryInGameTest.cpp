/*
 * Steps the game until the race is running, gives the roadside five more seconds, then inspects
 * the result without changing it. Billboards are checked twice, first as shared materials holding
 * their posters and then as active boards in the world using those materials. Friend signs are
 * checked through the spawner's own counters and by a scan of the world's objects.
 */
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "content/race/BillboardPosters.h"
#include "race/objects/ExternalTexturesManager.h"
#include "race/objects/FriendMarkerBehaviour.h"
#include "race/spawning/KorvaneFBFriendsSpawner.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "tests/support/content/GameScenesFixture.h"

#include "data/PlayerPersistentData.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <memory>
#include <string>

// The roadside in the game's own scenes, headless: the billboards along the road carry the generated posters
// (no texture server answers here) and the friends' signs, with nobody logged in, place nothing.
namespace {

class RoadsidePeripheryInGameTest : public GameScenesFixture {
protected:
    RoadsidePeripheryInGameTest() : GameScenesFixture("korvane-roadside-") {}

};

TEST_F(RoadsidePeripheryInGameTest, TheRoadsBillboardsShowTheGeneratedPostersAndNoFriendSignIsPlaced) {
    KorvaneGameplay* gameplay = nullptr;
    // Waits at most 1200 frames, 20 seconds of game time. The instance is fetched again after each
    // step because it may not exist yet, and the assertion below turns a timeout into a failure.
    for (int frame = 0; frame < 1200 && (gameplay == nullptr || !gameplay->Gameplaystarted()); ++frame) {
        world->Step(1.0 / 60.0);
        gameplay = KorvaneGameplay::Instance();
    }
    ASSERT_TRUE(gameplay != nullptr && gameplay->Gameplaystarted());
    for (int frame = 0; frame < 300; ++frame) {
        world->Step(1.0 / 60.0);
    }

    const auto* manager = world->FindObjectOfType<ExternalTexturesManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsReady()) << "every picture was asked for and none could be had";
    const auto& materials = content::BillboardPosters::Materials();
    const auto& posters = content::BillboardPosters::Posters();
    // Materials and posters are paired by index, so both lists must keep the same order.
    for (std::size_t i = 0; i < materials.size(); ++i) {
        EXPECT_EQ(materials[i]->mainTexture, posters[i]) << materials[i]->name;
    }

    int shown = 0;
    for (engine::Object* board : world->FindAllWithTag("Sponsor")) {
        if (!board->ActiveInHierarchy()) {
            continue;
        }
        const auto* renderer = board->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << board->Name();
        ASSERT_NE(renderer->SharedMaterial(), nullptr);
        EXPECT_TRUE(manager->CheckSponsorMaterial(renderer->SharedMaterial()->name)) << renderer->SharedMaterial()->name;
        // Counts only active boards that got past the assertions, so a road without any billboard
        // cannot pass by skipping the loop.
        ++shown;
    }
    EXPECT_GT(shown, 0) << "the road ahead has billboards";

    const auto* friends = gameplay->GetObject().GetComponent<KorvaneFBFriendsSpawner>();
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->NextFriendDistanceIdx(), -1);
    EXPECT_EQ(friends->UsedMarkers(), 0u);
    int signs = 0;
    world->ForEachObject([&signs](engine::Object& object) {
        // Markers may exist as long as they are inactive; only one that is active in the hierarchy
        // counts as a sign.
        signs += object.ActiveInHierarchy() && object.GetComponent<FriendMarkerBehaviour>() != nullptr ? 1 : 0;
    });
    EXPECT_EQ(signs, 0);
}

}  // namespace
