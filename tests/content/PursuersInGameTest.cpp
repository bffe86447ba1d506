#include <gtest/gtest.h>

#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/spawning/SpawnableObjectType.h"
#include "tests/support/content/GameScenesFixture.h"
#include "vehicles/HelicopterAreaBehaviour.h"
#include "vehicles/HelicopterBehaviour.h"
#include "vehicles/OpponentKinematics.h"
#include "vehicles/PlayerAutopilot.h"
#include "vehicles/PlayerKinematics.h"
#include "vehicles/PoliceBehaviour.h"

#include "engine/scene/ComponentType.h"
#include "engine/scene/Messages.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

// The pursuers in the game's own race, headless at 60 frames a second, with the autopilot at the wheel: a
// police wave of a planned run, the helicopter's spotlight and a road-block sequence.
namespace {

using Kind = KorvaneObjectsPool::ObjectType;
using EnemyState = PoliceBehaviour::EnemyState;
using EnemyData = KorvaneEnemiesManager::EnemyData;
constexpr double kFrame = 1.0 / 60.0;

// What one police car did, seen each frame after the physics steps and before the spawner's despawn pass.
struct CarTrack {
    int turn = -1;
    float keepDistance = 0.0f;
    float firstDz = 0.0f;
    bool sawAhead = false;
    bool gone = false;
    // The last frame's reading before it left the road.
    EnemyState lastState = EnemyState::Approaching;
    bool lastExploded = false;
    float lastY = 0.0f;
    // Waiting its turn it runs up to its spot and falls back to it: once it has first come back down to it,
    // its distance ahead of the car while it waits.
    bool settled = false;
    bool aboveSpot = false;
    std::vector<float> waitingDz;
    // Holding its place (KeepDistance) it drives at the car's speed: after its first 3 s there, how far its
    // speed is from the car's.
    float keepingFor = 0.0f;
    std::vector<float> keepingSpeedGap;
};

struct Heard {
    std::vector<std::pair<float, EnemyData>> badGuys;  // run distance, order
    std::vector<std::pair<double, int>> blockRoads;     // clock time, lane
};

// On "GameplayManagers" (under the level root, so it hears the enemies manager's broadcasts); runs before
// the spawner each frame.
class PursuitRecorder final : public engine::Component {
public:
    static constexpr int kExecutionOrder = -1000;
    Heard* heard = nullptr;
    std::map<const engine::Object*, CarTrack>* cars = nullptr;

    void ActivateBadGuy(EnemyData data) {
        heard->badGuys.emplace_back(KorvaneGameplay::Instance()->PlayerKinematics().Distance(), data);
    }
    void ActivateBlockRoad(int lane) { heard->blockRoads.emplace_back(GetObject().GetWorld().GetTime().ScaledTime(), lane); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"ActivateBadGuy", &PursuitRecorder::ActivateBadGuy>,
                        engine::Answer<"ActivateBlockRoad", &PursuitRecorder::ActivateBlockRoad>>{};

    void Update() override {
        if (cars == nullptr) {
            return;
        }
        const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        const engine::Object* player = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
        const auto* spawner = gameplay != nullptr ? gameplay->GetComponent<KorvaneSpawnManager>() : nullptr;
        if (player == nullptr || spawner == nullptr) {
            return;
        }
        const float playerZ = player->GetTransform().Position().z;
        std::set<const engine::Object*> seen;
        for (const auto& handle : spawner->ActiveOpponents()) {
            const engine::Object* o = handle.Get();
            const auto* police = o != nullptr ? o->GetComponent<PoliceBehaviour>() : nullptr;
            if (police == nullptr || police->behaviour != Kind::Police || !o->ActiveInHierarchy()) {
                continue;
            }
            seen.insert(o);
            const float dz = o->GetTransform().Position().z - playerZ;
            const auto* car = o->GetComponent<OpponentKinematics>();
            auto [at, fresh] = cars->try_emplace(o);
            CarTrack& track = at->second;
            if (fresh) {
                track.turn = police->MyTurn();
                track.keepDistance = police->keepDistance;
                track.firstDz = dz;
            }
            track.sawAhead = track.sawAhead || dz > 0.0f;
            track.lastState = police->State();
            track.lastExploded = car != nullptr && car->IsExploded();
            track.lastY = o->GetTransform().Position().y;
            if (track.lastExploded) {
                continue;
            }
            // During the car's turbo a waiting car falls back on purpose.
            const auto* driver = player->GetComponent<PlayerKinematics>();
            if (driver != nullptr && driver->TurboOn()) {
                track.settled = false;
                track.aboveSpot = false;
            } else if (track.lastState == EnemyState::WaitingMyTurn) {
                track.aboveSpot = track.aboveSpot || dz > track.keepDistance;
                track.settled = track.settled || (track.aboveSpot && dz <= track.keepDistance);
                if (track.settled) {
                    track.waitingDz.push_back(dz);
                }
            }
            if (track.lastState == EnemyState::KeepDistance) {
                track.keepingFor += static_cast<float>(kFrame);
                const auto* body = o->GetComponent<engine::Rigidbody>();
                const auto* playerBody = player->GetComponent<engine::Rigidbody>();
                if (track.keepingFor > 3.0f && body != nullptr && playerBody != nullptr) {
                    track.keepingSpeedGap.push_back(std::fabs(body->Velocity().z - playerBody->Velocity().z));
                }
            } else {
                track.keepingFor = 0.0f;
            }
        }
        for (auto& [object, track] : *cars) {
            if (!track.gone && seen.count(object) == 0) {
                track.gone = true;
            }
        }
    }
};

class PursuersInGameTest : public GameScenesFixture {
protected:
    explicit PursuersInGameTest(std::uint32_t seed) : GameScenesFixture("korvane-pursuers-game-", seed) {}

    PlayerAutopilot& Autopilot() {
        engine::Object& pilot = world->CreateObject("AutoplayedRun");
        world->KeepAcrossLoads(pilot);
        auto& autopilot = pilot.AddComponent<PlayerAutopilot>();
        autopilot.steerSeconds = -1.0f;
        return autopilot;
    }
    PursuitRecorder& Recorder() {
        auto& recorder = KorvaneGameplay::Instance()->GetObject().AddComponent<PursuitRecorder>();
        recorder.heard = &heard;
        recorder.cars = &cars;
        return recorder;
    }
    static KorvaneGameplay& Gameplay() { return *KorvaneGameplay::Instance(); }
    static KorvaneSpawnManager& Spawner() { return *Gameplay().GetComponent<KorvaneSpawnManager>(); }
    static KorvaneEnemiesManager& Enemies() { return *Gameplay().GetComponent<KorvaneEnemiesManager>(); }
    static engine::Object& Car() { return *Gameplay().PlayerObject(); }
    static float Distance() { return Gameplay().PlayerKinematics().Distance(); }

    Heard heard;
    std::map<const engine::Object*, CarTrack> cars;
};

// Seed 1 plans one police wave, at 2,627 m, and the wave that comes is the one of three cars from behind.
class PoliceWaveInGameTest : public PursuersInGameTest {
protected:
    PoliceWaveInGameTest() : PursuersInGameTest(1) {}
};

TEST_F(PoliceWaveInGameTest, AWaveFromBehindOvertakesHoldsFiftyThirtyAndTwentyMetresAndLeavesOnlyByItsOwnDecision) {
    Autopilot();
    ASSERT_TRUE(UntilRacing());
    Recorder();
    KorvaneEnemiesManager& enemies = Enemies();
    ASSERT_GT(enemies.NextPoliceDistance(), 0.0f) << "the plan has police";
    ASSERT_GT(enemies.PoliceCount(), 0) << "one wave left to come";
    const float planned = enemies.NextPoliceDistance();
    EXPECT_GE(planned, 2000.0f);

    // Drive to the wave, then 40 s with it.
    int frame = 0;
    for (; frame < 60 * 150 && heard.badGuys.empty(); ++frame) {
        world->Step(kFrame);
        ASSERT_TRUE(Gameplay().Gameplaystarted()) << "the run ended at " << Distance() << " m, before its wave";
    }
    ASSERT_EQ(heard.badGuys.size(), 1u) << "no wave by " << Distance() << " m (planned at " << planned << " m)";
    const auto [at, order] = heard.badGuys.front();
    EXPECT_GE(at, planned);
    EXPECT_LT(at, planned + 50.0f) << "ordered when the run passes its distance";
    ASSERT_EQ(order.type, Kind::Police);
    ASSERT_EQ(order.enterStyle, PoliceBehaviour::EnterStyle::FromBehind);
    EXPECT_EQ(order.quantity, 3);
    EXPECT_EQ(Spawner().RunCounters().policeSpawned, 3);
    for (int i = 0; i < 60 * 40 && Gameplay().Gameplaystarted(); ++i) {
        world->Step(kFrame);
    }

    ASSERT_EQ(cars.size(), 3u);
    const std::map<int, float> distances{{2, 50.0f}, {1, 30.0f}, {0, 20.0f}};
    std::set<int> turns;
    int waited = 0;
    int kept = 0;
    for (const auto& [object, track] : cars) {
        SCOPED_TRACE(::testing::Message() << "the car of turn " << track.turn);
        turns.insert(track.turn);
        ASSERT_EQ(distances.count(track.turn), 1u);
        EXPECT_FLOAT_EQ(track.keepDistance, distances.at(track.turn));
        EXPECT_LT(track.firstDz, 0.0f) << "enters from behind the car";
        EXPECT_TRUE(track.sawAhead) << "overtakes the car";
        if (track.waitingDz.size() > 60) {
            // Waiting, it keeps to its spot: never behind it by more than the car gains in a step or two, and
            // never far ahead of it (it runs up at 380 km/h and falls back at 0.8 of the car's top speed).
            ++waited;
            const auto [low, high] = std::minmax_element(track.waitingDz.begin(), track.waitingDz.end());
            EXPECT_GT(*low, track.keepDistance - 5.0f);
            EXPECT_LT(*high, track.keepDistance + 25.0f);
        }
        if (track.keepingSpeedGap.size() > 60) {
            // Holding its place, it drives at the car's speed (a crash of the car opens a gap for a moment).
            ++kept;
            std::vector<float> gaps = track.keepingSpeedGap;
            std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
            EXPECT_LT(gaps[gaps.size() / 2], 2.0f) << "the median gap to the car's speed, m/s";
        }
        if (track.gone) {
            // Off the road only once it may go, when thrown off or as a wreck: never by its distance alone.
            EXPECT_TRUE(track.lastState == EnemyState::CanBeDestroyed || track.lastExploded || track.lastY > 10.0f)
                << "removed in state " << static_cast<int>(track.lastState);
        }
    }
    EXPECT_GT(waited + kept, 0) << "a car of the wave held its place";
    EXPECT_EQ(turns, (std::set<int>{0, 1, 2}));
}

// Seed 13 plans a police wave at 2,098 m (one car from the front) and a helicopter at 3,147 m, which comes
// once that wave is over.
class HelicopterInGameTest : public PursuersInGameTest {
protected:
    HelicopterInGameTest() : PursuersInGameTest(13) {}
};

TEST_F(HelicopterInGameTest, TheHelicopterFliesInAboveTheRoadAndItsSpotlightPaysCoinsOnItsScheduleWhileTheCarIsInIt) {
    PlayerAutopilot& autopilot = Autopilot();
    ASSERT_TRUE(UntilRacing());
    Recorder();
    KorvaneEnemiesManager& enemies = Enemies();
    const float planned = enemies.NextHelicopterDistance();
    ASSERT_GT(planned, 0.0f) << "the plan has a helicopter";

    // Drive to it; it enters 2.5 s after it is due and flies to its spot.
    HelicopterAreaBehaviour* area = nullptr;
    for (int frame = 0; frame < 60 * 150 && (area == nullptr || area->CurrentState() != HelicopterAreaBehaviour::State::Aiming); ++frame) {
        world->Step(kFrame);
        ASSERT_TRUE(Gameplay().Gameplaystarted()) << "the run ended at " << Distance() << " m, before its helicopter";
        if (engine::Object* helicopter = Spawner().HelicopterOpponent()) {
            area = helicopter->GetComponentInChildren<HelicopterAreaBehaviour>(true);
        }
    }
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->CurrentState(), HelicopterAreaBehaviour::State::Aiming) << "no helicopter by " << Distance() << " m";
    const auto order = std::find_if(heard.badGuys.begin(), heard.badGuys.end(),
                                    [](const auto& heardOrder) { return heardOrder.second.type == Kind::Helicopter; });
    ASSERT_NE(order, heard.badGuys.end());
    EXPECT_GE(order->first, planned) << "not before its distance";
    engine::Object& helicopter = *Spawner().HelicopterOpponent();
    const auto* flight = helicopter.GetComponent<HelicopterBehaviour>();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->CurrentState(), HelicopterBehaviour::State::Following);

    // The player drives into the spotlight, lane after lane, for its 25 s.
    autopilot.SetEnabled(false);
    const int coinsBefore = Spawner().RunCounters().helicopterCoins;
    int heldFrames = 0;
    bool inside = false;
    double enteredAt = -1.0;
    double lastDrop = -1.0;
    std::vector<double> firstDropDelays;  // from entering the circle to its first coins
    std::vector<double> dropIntervals;    // between two drops while inside
    int drops = 0;
    int lastCoins = coinsBefore;
    double t = 0.0;
    double followingFor = 0.0;
    while (flight->CurrentState() == HelicopterBehaviour::State::Following && followingFor < 30.0) {
        engine::Object& car = Car();
        auto* kinematics = car.GetComponent<PlayerKinematics>();
        ASSERT_NE(kinematics, nullptr);
        if (heldFrames > 0 && --heldFrames == 0) {
            car.SendMessage("OnLeftInputUp", engine::SendOptions::DontRequireReceiver);
            car.SendMessage("OnRightInputUp", engine::SendOptions::DontRequireReceiver);
        }
        if (heldFrames == 0 && kinematics->IsOnLane() && area->AimLane() != kinematics->CurrentLane()) {
            car.SendMessage(area->AimLane() < kinematics->CurrentLane() ? "OnLeftInputDown" : "OnRightInputDown",
                            engine::SendOptions::DontRequireReceiver);
            heldFrames = 4;
        }
        world->Step(kFrame);
        t += kFrame;
        followingFor += kFrame;
        // Above the road, 20 m ahead of the car (it bobs half a metre, and drops back a little when the car
        // jumps).
        const engine::Vector3 h = helicopter.GetTransform().Position();
        const engine::Vector3 c = Car().GetTransform().Position();
        if (c.y < 0.1f) {
            EXPECT_NEAR(h.y, 4.0f, 0.55f);
            // It is placed in the physics step, the car may have moved a step further since.
            const float step = Car().GetComponent<PlayerKinematics>()->Speed() * world->GetTime().FixedDeltaTime();
            EXPECT_NEAR(h.z - c.z, 20.0f, 0.5f + 1.5f * step);
        }
        if (area->IsInsideArea() != inside) {
            inside = area->IsInsideArea();
            enteredAt = inside ? t : -1.0;
            lastDrop = -1.0;
        }
        const int coins = Spawner().RunCounters().helicopterCoins;
        if (coins != lastCoins) {
            ++drops;
            EXPECT_EQ(coins - lastCoins, area->CoinsForTimeStep());
            EXPECT_TRUE(inside) << "coins only inside the circle";
            if (lastDrop < 0.0) {
                firstDropDelays.push_back(t - enteredAt);
            } else {
                dropIntervals.push_back(t - lastDrop);
            }
            lastDrop = t;
            lastCoins = coins;
        }
    }
    EXPECT_NEAR(followingFor, 25.0, 0.1) << "follows for 25 s";
    EXPECT_GT(Spawner().RunCounters().helicopterCoins, coinsBefore);
    EXPECT_GE(drops, 3);
    ASSERT_FALSE(firstDropDelays.empty());
    for (const double delay : firstDropDelays) {
        EXPECT_LE(delay, 2.0 * 0.02 + kFrame) << "the first coins one step after entering";
    }
    ASSERT_FALSE(dropIntervals.empty());
    for (const double interval : dropIntervals) {
        EXPECT_GE(interval, area->TimeSingleCoins() - 1e-6);
        EXPECT_LE(interval, area->TimeSingleCoins() + 0.02 + kFrame + 1e-6) << "coins every " << area->TimeSingleCoins() << " s";
    }

    // It hovers off and is gone 2 s later; the police may come again.
    for (int i = 0; i < 60 * 3 && helicopter.ActiveSelf(); ++i) {
        world->Step(kFrame);
    }
    EXPECT_FALSE(helicopter.ActiveSelf());
    EXPECT_FALSE(Gameplay().IsHelicopterActive());
    EXPECT_FALSE(Car().GetComponent<PlayerKinematics>()->IsOnAir());
}

class RoadBlocksInGameTest : public PursuersInGameTest {
protected:
    RoadBlocksInGameTest() : PursuersInGameTest(5) {}
};

TEST_F(RoadBlocksInGameTest, ASequenceClosesEachBlocksLaneForSixSecondsAndPutsThreeBlocksInThreeLanes) {
    Autopilot();
    ASSERT_TRUE(UntilRacing());
    Recorder();
    for (int i = 0; i < 60 * 3; ++i) {
        world->Step(kFrame);
    }
    KorvaneSpawnManager& spawner = Spawner();
    ASSERT_FALSE(Enemies().IsPoliceActive());
    Enemies().SpawnEnemy(KorvaneEnemiesManager::EnemyType::RoadBlock);
    ASSERT_EQ(heard.blockRoads.size(), 1u);
    const auto SpawnedSet = [&spawner] {
        std::set<const engine::Object*> placed;
        for (const auto& handle : spawner.ActiveOpponents()) {
            placed.insert(handle.Get());
        }
        return placed;
    };

    // Each block: its lane closes at once, for 6 s; nothing new is put there meanwhile, and the block itself
    // stands in it 200 m ahead of the car 4 s after the order. The next block is ordered as the car drives on,
    // while the last one's lane may still be closed.
    const auto& time = world->GetTime();
    struct Placed {
        double at;
        float x;
        float ahead;
    };
    std::vector<Placed> blocks;
    std::set<const engine::Object*> known = SpawnedSet();
    std::vector<bool> reopened(3, false);
    for (int frame = 0; frame < 60 * 40; ++frame) {
        world->Step(kFrame);
        const double now = time.ScaledTime();
        if (heard.blockRoads.size() >= 3 && now - heard.blockRoads[2].first > 6.3) {
            break;
        }
        for (std::size_t k = 0; k < heard.blockRoads.size() && k < 3; ++k) {
            const auto [orderedAt, lane] = heard.blockRoads[k];
            const double since = now - orderedAt;
            const float closedFor = spawner.freeLanes[static_cast<std::size_t>(lane)];
            if (since < 6.0 - 0.02) {
                EXPECT_GE(closedFor, 0.0f) << "block " << k << "'s lane closed " << since << " s after the order";
            } else if (since > 6.0 + 0.02 && !reopened[k]) {
                reopened[k] = true;
                // Open, unless something placed since closed it again for its own two seconds.
                EXPECT_TRUE(closedFor < 0.0f || closedFor > 1.9f) << "block " << k << "'s lane " << since << " s after the order";
            }
        }
        const float carZ = Car().GetTransform().Position().z;
        const std::set<const engine::Object*> placed = SpawnedSet();
        for (const engine::Object* o : placed) {
            if (o == nullptr || known.count(o) != 0) {
                continue;
            }
            const auto* kind = o->GetComponent<SpawnableObjectType>();
            const engine::Vector3 p = o->GetTransform().Position();
            if (kind != nullptr && kind->type == Kind::RoadBlock) {
                blocks.push_back({now, p.x, p.z - carZ});
                continue;
            }
            for (const auto& [orderedAt, lane] : heard.blockRoads) {
                if (now - orderedAt < 6.0 - 0.02) {
                    EXPECT_GT(std::fabs(p.x - KorvaneEnvironment::LaneX(lane)), 0.5f) << "something placed in a closed lane";
                }
            }
        }
        known = placed;
    }
    ASSERT_EQ(heard.blockRoads.size(), 3u) << "the sequence goes on as the car drives";
    std::set<int> lanes;
    for (const auto& [orderedAt, lane] : heard.blockRoads) {
        SCOPED_TRACE(::testing::Message() << "the block in lane " << lane);
        lanes.insert(lane);
        const auto block = std::find_if(blocks.begin(), blocks.end(), [&, orderedAt = orderedAt, lane = lane](const Placed& b) {
            return std::fabs(b.x - KorvaneEnvironment::LaneX(lane)) < 0.01f && b.at > orderedAt;
        });
        ASSERT_NE(block, blocks.end());
        EXPECT_NEAR(block->at - orderedAt, 4.0, kFrame + 1e-3);
        EXPECT_NEAR(block->ahead, KorvaneSpawnManager::kPlacementAhead, 2.0f);
    }
    EXPECT_EQ(lanes.size(), 3u) << "three lanes of the five";
    EXPECT_EQ(spawner.RunCounters().roadBlocks, 3);
}

}  // namespace
