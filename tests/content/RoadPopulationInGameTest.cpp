#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/objects/KorvaneObject.h"
#include "race/objects/KorvaneObjectManager.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/objects/BonusBehaviour.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"
#include "race/spawning/SpawnableObjectType.h"
#include "race/road/TrackObstaclesManager.h"
#include "race/gameplay/UISharedData.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UIManager.h"
#include "vehicles/PlayerAutopilot.h"
#include "vehicles/PlayerKinematics.h"

#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IOpponentKinematics.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIRoot.h"

#include "engine/animation/Animation.h"
#include "engine/scene/Messages.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

// The road's population in the game's own scenes, headless at 60 frames a second: where the traffic comes
// from, what is left behind the car, what the run's pools and coins add up to, and a truck's jump.
namespace {

using Kind = KorvaneObjectsPool::ObjectType;
constexpr double kFrame = 1.0 / 60.0;

// Hears the blast of a landing reach a car.
class BlastWitness final : public engine::Component {
public:
    int blasts = 0;
    void OnPlayerEndJump(float) { ++blasts; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPlayerEndJump", &BlastWitness::OnPlayerEndJump>>{};
};

// Hears the car land, and at that moment puts a traffic car a few metres ahead of it in its lane, where the
// landing's blast must reach it.
class LandingListener final : public engine::Component {
public:
    int* landings = nullptr;  // the test's count, kept across a car swap
    engine::Handle<engine::Object>* nearby = nullptr;
    void OnPlayerLand() {
        ++*landings;
        auto* spawner = KorvaneGameplay::Instance()->GetComponent<KorvaneSpawnManager>();
        const auto* car = GetComponent<faces::IPlayerKinematics>();
        for (const SpawnableObjectClass& rule : spawner->objectsToSpawn) {
            if (rule.type != KorvaneObjectsPool::ObjectType::TrafficVehicle || car == nullptr) {
                continue;
            }
            faces::IOpponentKinematics* placed = spawner->SpawnObject(
                rule, 1, 0.0f, car->CurrentLane(), {0.0f, 0.0f, 4.0f - KorvaneSpawnManager::kPlacementAhead});
            if (placed != nullptr) {
                if (placed->GetObject().GetComponent<BlastWitness>() == nullptr) {
                    placed->GetObject().AddComponent<BlastWitness>();
                }
                *nearby = placed->GetObject().GetHandle();
            }
            return;
        }
    }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPlayerLand", &LandingListener::OnPlayerLand>>{};
};

// Adds up the coins the picked-up coins reported.
class CoinsListener final : public engine::Component {
public:
    int coins = 0;
    int pickUps = 0;
    void OnBonusCollected(BonusBehaviour::BonusData bonus) {
        if (bonus.type == KorvaneObjectsPool::ObjectType::BonusMoney || bonus.type == KorvaneObjectsPool::ObjectType::BonusMoneyBig) {
            coins += bonus.coinsToGain;
            ++pickUps;
        }
    }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnBonusCollected", &CoinsListener::OnBonusCollected>>{};
};

class RoadPopulationInGameTest : public GameScenesFixture {
protected:
    RoadPopulationInGameTest() : GameScenesFixture("korvane-population-game-") {}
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
    EXPECT_EQ(readyGoCars, 4) << "the ready-go sequence puts four cars on the road";
    auto& coins = LevelRoot::Instance()->GetObject().AddComponent<CoinsListener>();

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
    // Every coin picked up was counted once, and the run's coins are those plus what crashes, combo steps
    // and the helicopter's spotlight paid (a fresh save has no double-coins booster).
    EXPECT_GT(coins.pickUps, 0);
    EXPECT_EQ(gameplay.CoinsPicked(), coins.coins);
    const auto* shared = faces::Face<faces::IUIRoot>::Get().RootObject()->GetComponent<UISharedData>();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(gameplay.CoinsCollected(), coins.coins + spawner.RunCounters().crashCoins + shared->ComboCoinsPaid() +
                                             spawner.RunCounters().helicopterCoins);
}

TEST_F(RoadPopulationInGameTest, SteeringIntoATrucksLaneJumpsTheCarOffItsRampAndItLandsWithABlast) {
    ASSERT_TRUE(UntilRacing());
    int landings = 0;
    engine::Handle<engine::Object> nearby;
    engine::Object* listened = &Car();
    const auto listen = [&] {
        auto& listener = listened->AddComponent<LandingListener>();
        listener.landings = &landings;
        listener.nearby = &nearby;
    };
    listen();
    float highest = 0.0f;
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
            listen();
            held = 0;
        }
        car = Car().GetComponent<PlayerKinematics>();
        ASSERT_NE(car, nullptr);
        jumped = jumped || car->IsJumping();
        highest = std::max(highest, Car().GetTransform().Position().y);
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
    EXPECT_GT(highest, 2.5f) << "the ramp lifts the car well off the road";
    EXPECT_EQ(landings, 1) << "the landing once the car is down again";
    // The blast of the landing destroys the car that was a few metres ahead when it came down.
    const engine::Object* blasted = nearby.Get();
    ASSERT_NE(blasted, nullptr) << "a traffic car was on the road at the landing";
    EXPECT_EQ(blasted->GetComponent<BlastWitness>()->blasts, 1);
}

// Road works in New York and the central mud in the USA, placed by the spawner while the run drives on: where
// each stretch starts (measured in the car's z) and how its pieces follow one another.
TEST_F(RoadPopulationInGameTest, RoadWorksInNewYorkAndTheCentralMudInTheUsaComeAtTheirDistances) {
    using Environments = KorvaneEnvironment::Environments;
    ASSERT_TRUE(UntilRacing());
    KorvaneGameplay& gameplay = *KorvaneGameplay::Instance();
    struct Piece {
        Kind kind;
        float z;     // where it was placed
        float carZ;  // the car's z then
        float x;
    };
    for (const Environments where : {Environments::NY, Environments::USA}) {
        const char* name = where == Environments::NY ? "New York" : "the USA";
        gameplay.ChangeState(KorvaneGameplay::GameplayStates::Offgame);
        UIManager::Get()->GoToPage("StartPage");
        gameplay.EnvironmentManager()->currentEnvironment = where;
        gameplay.GetObject().SendMessage("LoadNewLevel", false);
        std::vector<Piece> pieces;
        std::map<const engine::Object*, float> seenAt;  // where each piece was last seen placed (pieces are reused)
        float startZ = 0.0f;  // the car's z when the race started
        float firstDue = -1.0f;
        float stretchEnd = -1.0f;
        float stretchStart = 0.0f;
        bool started = false;
        const auto* obstacles = gameplay.GetComponent<TrackObstaclesManager>();
        ASSERT_NE(obstacles, nullptr);
        for (int frame = 0; frame < 60 * 90 && pieces.size() < 12; ++frame) {
            world->Step(kFrame);
            if (!gameplay.Gameplaystarted() || gameplay.PlayerObject() == nullptr) {
                continue;
            }
            const float carZ = Car().GetTransform().Position().z;
            if (!started) {
                started = true;
                startZ = carZ;
            }
            if (firstDue <= 0.0f) {
                firstDue = obstacles->NextRoadWorksDistance();  // drawn when the race starts
            }
            for (const auto& handle : Spawner().ActiveOpponents()) {
                const engine::Object* o = handle.Get();
                const Kind kind = o != nullptr ? KindOf(*o) : Kind::None;
                const bool piece = kind == Kind::RoadWork || kind == Kind::StartGuardRail || kind == Kind::CentralGuardRail ||
                                   kind == Kind::EndGuardRail ||
                                   (kind == Kind::BonusMoneyBig && o->GetComponent<BonusBehaviour>()->IsInRoadWorks());
                const auto known = seenAt.find(o);
                const bool fresh = known == seenAt.end() || std::abs(known->second - o->GetTransform().Position().z) > 1.0f;
                if (piece && o->ActiveInHierarchy() && fresh) {
                    seenAt[o] = o->GetTransform().Position().z;
                    pieces.push_back({kind, o->GetTransform().Position().z, carZ, o->GetTransform().Position().x});
                }
            }
            if (stretchEnd < 0.0f && !pieces.empty()) {
                stretchEnd = obstacles->RoadWorksEndDistance();  // the first stretch, as it started
                stretchStart = pieces.front().carZ;
            }
        }
        ASSERT_TRUE(started) << name;
        ASSERT_GE(pieces.size(), 4u) << name;
        if (where == Environments::NY) {
            // The first stretch waits 800 to 2000 m from the start; two big coins, then a barrier every 14 m,
            // all in one lane that no truck holds.
            EXPECT_GE(firstDue - startZ, 800.0f - 1.0f);
            EXPECT_LE(firstDue - startZ, 2000.0f + 1.0f);
            EXPECT_GT(pieces[0].carZ, firstDue) << "the stretch starts once the car passes its distance";
            EXPECT_EQ(pieces[0].kind, Kind::BonusMoneyBig);
            EXPECT_EQ(pieces[1].kind, Kind::BonusMoneyBig);
            EXPECT_EQ(pieces[2].kind, Kind::RoadWork);
            EXPECT_EQ(pieces[3].kind, Kind::RoadWork);
        } else {
            // The mud starts with the race, in the centre lane: a start piece, then central pieces 49 m apart.
            EXPECT_LT(pieces[0].carZ - startZ, 3.0f);
            EXPECT_EQ(pieces[0].kind, Kind::StartGuardRail);
            for (std::size_t i = 1; i < pieces.size() && pieces[i].kind == Kind::CentralGuardRail; ++i) {
                if (i >= 2) {
                    EXPECT_NEAR(pieces[i].z - pieces[i - 1].z, 49.0f, 2.0f) << "central piece " << i;
                }
            }
            EXPECT_EQ(pieces[1].kind, Kind::CentralGuardRail);
        }
        ASSERT_GT(stretchEnd, 0.0f) << name;
        const float length = stretchEnd - stretchStart;
        if (where == Environments::NY) {
            EXPECT_GE(length, 140.0f - 2.0f);
            EXPECT_LE(length, 420.0f + 2.0f);
        } else {
            EXPECT_GE(length, 300.0f - 2.0f);
            EXPECT_LE(length, 600.0f + 2.0f);
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].carZ > stretchEnd) {
                break;  // a later stretch, maybe in another lane
            }
            EXPECT_FLOAT_EQ(pieces[i].x, pieces[0].x) << name << ", piece " << i << ": one lane";
            EXPECT_NEAR(pieces[i].z - pieces[i].carZ, KorvaneSpawnManager::kPlacementAhead + 5.0f, 25.0f + 0.1f)
                << name << ", piece " << i << ": placed ahead of the car";
            if (where == Environments::NY && i > 0 && i < 4) {
                EXPECT_NEAR(pieces[i].z - pieces[i - 1].z, 14.0f, 2.0f) << "piece " << i;
            }
        }
        if (where == Environments::USA) {
            EXPECT_FLOAT_EQ(pieces[0].x, 0.0f) << "the centre lane";
        }
    }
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
