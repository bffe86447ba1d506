#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/KorvaneGameplay.h"
#include "race/KorvaneObject.h"
#include "race/KorvaneObjectManager.h"
#include "race/KorvaneObjectsPool.h"
#include "race/KorvaneSpawnManager.h"
#include "race/SpawnableObjectType.h"
#include "tests/content/GameScenesFixture.h"
#include "vehicles/PlayerAutopilot.h"
#include "vehicles/PlayerKinematics.h"

#include "data/PlayerPersistentData.h"
#include "faces/IOpponentKinematics.h"

#include "engine/Animation.h"
#include "engine/Messages.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <algorithm>
#include <map>
#include <memory>

// The road's population in the game's own scenes, headless at 60 frames a second: where the traffic comes
// from, what is left behind the car, what the run's pools and coins add up to, and a truck's jump.
namespace {

using Kind = KorvaneObjectsPool::ObjectType;
constexpr double kFrame = 1.0 / 60.0;

// Hears the car land.
class LandingListener final : public engine::Component {
public:
    int* landings = nullptr;  // the test's count, kept across a car swap
    void OnPlayerLand() { ++*landings; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPlayerLand", &LandingListener::OnPlayerLand>>{};
};

class RoadPopulationInGameTest : public GameScenesFixture {
protected:
    RoadPopulationInGameTest() : GameScenesFixture("korvane-population-game-") {}
    /// Frames until the race runs; false when it never starts.
    bool UntilRacing() {
        for (int i = 0; i < 20000; ++i) {
            if (const KorvaneGameplay* gameplay = KorvaneGameplay::Instance(); gameplay != nullptr && gameplay->Gameplaystarted()) {
                return true;
            }
            world->Step(kFrame);
        }
        return false;
    }
    static KorvaneSpawnManager& Spawner() { return *KorvaneGameplay::Instance()->GetComponent<KorvaneSpawnManager>(); }
    static engine::Object& Car() { return *KorvaneGameplay::Instance()->PlayerObject(); }
    static Kind KindOf(const engine::Object& object) {
        const auto* marker = object.GetComponent<SpawnableObjectType>();
        return marker != nullptr ? marker->type : Kind::None;
    }

};

TEST_F(RoadPopulationInGameTest, TrafficComesFrom200MetresAheadAndNoCarLingersBehindTheCar) {
    engine::Object& pilot = world->CreateObject("AutoplayedRun");
    world->KeepAcrossLoads(pilot);
    pilot.AddComponent<PlayerAutopilot>().steerSeconds = 120.0f;
    ASSERT_TRUE(UntilRacing());
    KorvaneGameplay& gameplay = *KorvaneGameplay::Instance();
    KorvaneSpawnManager& spawner = Spawner();
    const int readyGoCars = spawner.RunCounters().trafficSpawned;
    EXPECT_LE(readyGoCars, 4);

    float firstScheduledAt = -1.0f;  // run distance when the rules placed their first car
    float firstScheduledAhead = -1.0f;
    std::map<const engine::Object*, float> behindFor;  // seconds each car has been more than 8 m behind
    float longestBehind = 0.0f;
    std::size_t mostLive = 0;
    for (int frame = 0; frame < 60 * 45; ++frame) {
        const int placed = spawner.RunCounters().trafficSpawned;
        world->Step(kFrame);
        const float carZ = Car().GetTransform().Position().z;
        if (firstScheduledAt < 0.0f && spawner.RunCounters().trafficSpawned > placed && placed >= readyGoCars) {
            firstScheduledAt = gameplay.PlayerKinematics().Distance();
            for (const auto& handle : spawner.ActiveOpponents()) {
                if (const engine::Object* o = handle.Get(); o != nullptr && KindOf(*o) == Kind::TrafficVehicle) {
                    firstScheduledAhead = o->GetTransform().Position().z - carZ;  // the newest car is listed last
                }
            }
        }
        std::size_t live = 0;
        for (const auto& handle : spawner.ActiveOpponents()) {
            const engine::Object* o = handle.Get();
            if (o == nullptr || !o->ActiveInHierarchy()) {
                continue;
            }
            ++live;
            if (KindOf(*o) != Kind::TrafficVehicle) {
                continue;
            }
            float& behind = behindFor[o];
            behind = carZ - o->GetTransform().Position().z > 8.0f ? behind + static_cast<float>(kFrame) : 0.0f;
            longestBehind = std::max(longestBehind, behind);
        }
        mostLive = std::max(mostLive, live);
    }
    ASSERT_TRUE(gameplay.Gameplaystarted()) << "the race ran all along";
    EXPECT_GT(firstScheduledAt, 95.0f) << "the first placement waits for 95 m of run";
    EXPECT_NEAR(firstScheduledAhead, KorvaneSpawnManager::kPlacementAhead, 5.0f);
    EXPECT_LE(longestBehind, 0.3f + 1e-4f);
    EXPECT_LE(mostLive, 40u);
    EXPECT_LE(spawner.RunCounters().maxLiveOpponents, 40);
    EXPECT_GT(spawner.RunCounters().trafficSpawned, readyGoCars + 20);
    EXPECT_LE(gameplay.GetComponent<KorvaneObjectsPool>()->GrowthCount(), 3);
    EXPECT_GT(gameplay.CoinsPicked(), 0);
}

TEST_F(RoadPopulationInGameTest, SteeringIntoATrucksLaneJumpsTheCarOffItsRampAndItLandsWithABlast) {
    ASSERT_TRUE(UntilRacing());
    int landings = 0;
    engine::Object* listened = &Car();
    listened->AddComponent<LandingListener>().landings = &landings;
    KorvaneSpawnManager& spawner = Spawner();
    auto* car = Car().GetComponent<PlayerKinematics>();
    ASSERT_NE(car, nullptr);
    bool jumped = false;
    int held = 0;
    for (int frame = 0; frame < 60 * 60 && landings == 0; ++frame) {
        world->Step(kFrame);
        if (&Car() != listened) {
            // A transform truck handed over its special vehicle, which lands in the car's place.
            listened = &Car();
            listened->AddComponent<LandingListener>().landings = &landings;
            held = 0;
        }
        car = Car().GetComponent<PlayerKinematics>();
        ASSERT_NE(car, nullptr);
        jumped = jumped || car->IsJumping();
        if (held > 0 && --held == 0) {
            Car().SendMessage("OnLeftInputUp", engine::SendOptions::DontRequireReceiver);
            Car().SendMessage("OnRightInputUp", engine::SendOptions::DontRequireReceiver);
        }
        if (held > 0 || !car->IsOnLane() || car->IsJumping()) {
            continue;
        }
        // The nearest truck ahead: steer one lane toward it.
        const float carZ = Car().GetTransform().Position().z;
        const faces::IOpponentKinematics* truck = nullptr;
        float nearest = 1e9f;
        for (const auto& handle : spawner.ActiveOpponents()) {
            const engine::Object* o = handle.Get();
            const Kind kind = o != nullptr ? KindOf(*o) : Kind::None;
            const float ahead = o != nullptr ? o->GetTransform().Position().z - carZ : -1.0f;
            if ((kind == Kind::TruckNormal || kind == Kind::TruckTurbo || kind == Kind::TruckTransform) &&
                o->ActiveInHierarchy() && ahead > 20.0f && ahead < nearest) {
                nearest = ahead;
                truck = o->GetComponent<faces::IOpponentKinematics>();
            }
        }
        if (truck != nullptr && truck->CurrentLane() != car->CurrentLane()) {
            Car().SendMessage(truck->CurrentLane() < car->CurrentLane() ? "OnLeftInputDown" : "OnRightInputDown",
                              engine::SendOptions::DontRequireReceiver);
            held = 6;
        }
    }
    EXPECT_TRUE(jumped);
    EXPECT_GE(spawner.RunCounters().trucksJumped, 1);
    EXPECT_EQ(landings, 1) << "the landing (and its blast) once the car is down again";
}

TEST_F(RoadPopulationInGameTest, ARoadsideBinStruckOnTheRoadTumblesAsAnAnimatedCopyFromItsTracksCache) {
    ASSERT_TRUE(UntilRacing());
    const auto* manager = world->FindObjectOfType<KorvaneObjectManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->animatedObstacles.size(), 1u);
    EXPECT_EQ(manager->animatedObstacles[0].cache.size(), 3u);
    const std::vector<KorvaneObject*> bins = world->FindObjectsOfType<KorvaneObject>();
    ASSERT_FALSE(bins.empty()) << "the road blocks carry bins";
    KorvaneObject& bin = *bins.front();
    EXPECT_EQ(bin.type, KorvaneObject::ObjectType::Trash);
    bin.ObstacleHit();
    engine::Object* copy = bin.AnimatedInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(engine::Vector3::Distance(copy->GetTransform().Position(), bin.GetTransform().Position()), 0.0f, 1e-3f);
    world->Step(kFrame);
    const auto* animation = copy->GetComponent<engine::Animation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsPlaying("Tumble"));
}

}  // namespace
