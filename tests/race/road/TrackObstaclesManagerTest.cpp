/*
 * Drives a pretend car along the road and checks when and where road works and guard rails are
 * asked for. Drive feeds the obstacles manager one position per metre; the manager asks the fake
 * spawner which lanes hold trucks and sends it requests, which the spawner records together with
 * the car's position. The tests then compare the gaps, lanes and order of those records with the
 * distances set in the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "race/road/RoadObstaclesSpawner.h"
#include "race/road/TrackObstaclesManager.h"

namespace {

using Type = TrackObstaclesManager::ObjectType;
using Env = TrackObstaclesManager::Environments;

struct Placed {
    Type type;
    int lane;
    float zOffset;
    float carZ;
};

// The spawner's side: trucks on some lanes, and a record of what it is asked to place.
class FakeSpawner final : public engine::Component, public RoadObstaclesSpawner {
public:
    [[nodiscard]] std::vector<int> GetLanesOccuppiedByTrucks() const override { return trucks; }
    void SpawnSingleObstacle(const TrackObstaclesManager::SpawnObstacleData& d) {
        placed.push_back({d.obstaclesType, d.selectedLane, d.zOffset, carZ});
    }
    void AvoidLaneForRoadWork(int lane) { avoided.push_back(lane); }
    // The requests arrive as messages under these names, so the strings must match the ones the
    // manager sends.
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"SpawnSingleObstacle", &FakeSpawner::SpawnSingleObstacle>,
                        engine::Answer<"AvoidLaneForRoadWork", &FakeSpawner::AvoidLaneForRoadWork>>{};
    std::vector<int> trucks;
    std::vector<Placed> placed;
    std::vector<int> avoided;
    float carZ = 0.0f;
};

class ObstaclesTest : public ::testing::Test {
protected:
    ObstaclesTest() {
        engine::Random::Seed(8);
        world.CreateObject("Car").SetTag("Player");
        engine::Object& managers = world.CreateObject("GameplayManagers");
        spawner = &managers.AddComponent<FakeSpawner>();
        obstacles = &managers.AddComponent<TrackObstaclesManager>();
        // Minimum and maximum are equal in each pair, so the random draws come out fixed: road
        // works of 100 m with 300 m between them, guard rails of 200 m with holes of 150 m.
        obstacles->roadWorksMinLenght = 100.0f;
        obstacles->roadWorksMaxLenght = 100.0f;
        obstacles->roadWorksMinDistance = 300.0f;
        obstacles->roadWorksMaxDistance = 300.0f;
        obstacles->guardRailMinLenght = 200.0f;
        obstacles->guardRailMaxLenght = 200.0f;
        obstacles->guardRailHoleMinDistance = 150.0f;
        obstacles->guardRailHoleMaxDistance = 150.0f;
        world.Step();  // starts: finds the spawner
    }
    void Start(const std::string& suffix) {
        world.CreateObject("Root_" + suffix);
        obstacles->RaceStarted();
    }
    // Both ends are included. carZ is set before Step because the spawner stamps it on whatever
    // Step makes it place. Follow-up calls start one metre on, so that no position is stepped
    // twice.
    void Drive(Env env, float from, float to, bool tank = false) {
        for (float z = from; z <= to; z += 1.0f) {
            spawner->carZ = z;
            obstacles->Step({true, tank, env, z});
        }
    }
    engine::World world;
    FakeSpawner* spawner = nullptr;
    TrackObstaclesManager* obstacles = nullptr;
};

TEST_F(ObstaclesTest, NewYorkRoadWorksOpenWithTwoBigCoinsThenPiecesEveryFourteenMetres) {
    Start("ny");
    EXPECT_EQ(obstacles->NextRoadWorksDistance(), 300.0f);
    Drive(Env::NY, 0.0f, 460.0f);
    ASSERT_GE(spawner->placed.size(), 4u);
    EXPECT_EQ(spawner->placed[0].type, Type::BonusMoneyBig);
    EXPECT_EQ(spawner->placed[1].type, Type::BonusMoneyBig);
    EXPECT_EQ(spawner->placed[2].type, Type::RoadWork);
    EXPECT_NEAR(spawner->placed[1].carZ - spawner->placed[0].carZ, 15.0f, 1.0f);  // the first metre past 14
    const int lane = spawner->placed[0].lane;
    for (const Placed& p : spawner->placed) {
        EXPECT_EQ(p.lane, lane);
        EXPECT_LE(p.carZ, 401.0f + 14.0f);  // none after the stretch ended
    }
    ASSERT_EQ(spawner->avoided.size(), 1u);
    EXPECT_EQ(spawner->avoided[0], lane);
    EXPECT_EQ(obstacles->RoadWorksLane(), -1);
    // The next distance counts from the end of the stretch, about 401, and not from its start near
    // 301: 401 + 300 = 701.
    EXPECT_NEAR(obstacles->NextRoadWorksDistance(), 401.0f + 300.0f, 1.0f);
}

TEST_F(ObstaclesTest, RoadWorksWaitForALaneWithoutATruckAndAvoidTruckLanes) {
    Start("ny");
    // With these five lanes taken, the 300 m mark passes without a start; freeing lane 2 lets the
    // stretch begin within the next two steps.
    spawner->trucks = {0, 1, 2, 3, 4};
    Drive(Env::NY, 0.0f, 350.0f);
    EXPECT_TRUE(spawner->placed.empty());
    spawner->trucks = {0, 1, 3, 4};
    Drive(Env::NY, 351.0f, 352.0f);
    ASSERT_FALSE(spawner->placed.empty());
    EXPECT_EQ(spawner->placed[0].lane, 2);
}

TEST_F(ObstaclesTest, CentralMudStartsAtOnceInTheUsaBetweenGuardRails) {
    Start("us");
    // 260 lies past the end of the 200 m rail but before the next start some 150 m later, so the
    // last thing placed is the end rail.
    Drive(Env::USA, 0.0f, 260.0f);
    ASSERT_GE(spawner->placed.size(), 3u);
    EXPECT_EQ(spawner->placed.front().type, Type::StartGuardRail);
    EXPECT_LE(spawner->placed.front().carZ, 1.0f);
    std::vector<float> centres;
    for (const Placed& p : spawner->placed) {
        EXPECT_EQ(p.lane, 2);
        if (p.type == Type::CentralGuardRail) {
            centres.push_back(p.carZ);
        }
    }
    ASSERT_GE(centres.size(), 2u);
    EXPECT_NEAR(centres[1] - centres[0], 49.0f, 1.0f);
    const Placed& end = spawner->placed.back();
    EXPECT_EQ(end.type, Type::EndGuardRail);
    EXPECT_EQ(end.zOffset, 24.0f);
    EXPECT_EQ(obstacles->RoadWorksLane(), -1);
    EXPECT_NEAR(obstacles->NextRoadWorksDistance(), end.carZ + 150.0f, 1.0f);
}

TEST_F(ObstaclesTest, ATankKeepsANewStretchFromStartingButNotARunningOne) {
    Start("ny");
    Drive(Env::NY, 0.0f, 320.0f, true);
    EXPECT_TRUE(spawner->placed.empty());
    Drive(Env::NY, 321.0f, 330.0f);
    const std::size_t started = spawner->placed.size();
    ASSERT_GT(started, 0u);
    // The stretch began between 321 and 330 and runs for 100 m, so these steps up to 380 fall
    // inside it and must add pieces.
    Drive(Env::NY, 331.0f, 380.0f, true);
    EXPECT_GT(spawner->placed.size(), started);
}

TEST_F(ObstaclesTest, EuropeAndAsiaHaveNone) {
    // 3000 m is ten times the distance after which New York gets its first road works.
    for (const Env env : {Env::Europe, Env::Asia}) {
        obstacles->RaceStarted();
        Drive(env, 0.0f, 3000.0f);
    }
    EXPECT_TRUE(spawner->placed.empty());
}

}  // namespace
