/*
 * Runs the enemies manager through simulated races and checks which police waves, helicopters and
 * road blocks it orders. OnStartGame draws the schedules as distances, StartRace starts the race,
 * and DriveTo then moves the fake car so that a schedule falls due. The orders arrive as messages
 * at a recorder on the level root, and the tests read its lists. The draws are random, so some
 * tests repeat OnStartGame until the run has the number of waves they need, and others check
 * ranges instead of exact values.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/spawning/KorvaneEnemiesManager.h"
#include "tests/support/race/ScopedTutorial.h"


#include "engine/platform/Log.h"

#include <algorithm>
#include <set>

namespace {

using EnemyData = KorvaneEnemiesManager::EnemyData;
using EnemyType = KorvaneEnemiesManager::EnemyType;
using Kind = KorvaneObjectsPool::ObjectType;
using Style = KorvaneEnemiesManager::EnterStyle;

// What the enemies manager orders, as the spawner would hear it down the level root.
class OrdersRecorder final : public engine::Component {
public:
    std::vector<EnemyData> badGuys;
    std::vector<int> blocks;
    void ActivateBadGuy(EnemyData data) { badGuys.push_back(data); }
    void ActivateBlockRoad(int lane) { blocks.push_back(lane); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"ActivateBadGuy", &OrdersRecorder::ActivateBadGuy>,
                        engine::Answer<"ActivateBlockRoad", &OrdersRecorder::ActivateBlockRoad>>{};
};

class KorvaneEnemiesManagerTest : public RaceTestWorld {
protected:
    KorvaneEnemiesManagerTest() {
        enemies = &managers->AddComponent<KorvaneEnemiesManager>();
        orders = &level->AddComponent<OrdersRecorder>();
        world.Step();
    }

    /// The race started and the car at a run distance (and the matching z) for one frame.
    void DriveTo(float metres, float dt = 1.0f / 60.0f) {
        // Distance and z are both set before the step, so the frame sees the car in one consistent
        // place.
        fakeCar->distance = metres;
        car->GetTransform().SetPosition({0.0f, 0.0f, metres});
        world.Step(dt);
    }
    // A failed ASSERT in a void helper leaves just the helper: the failure is recorded, but the
    // calling test carries on.
    void StartRace() {
        gameplay->OnInitGameplayTime();
        gameplay->RaceStarted();
        ASSERT_TRUE(gameplay->Gameplaystarted());
    }

    KorvaneEnemiesManager* enemies = nullptr;
    OrdersRecorder* orders = nullptr;
};

TEST_F(KorvaneEnemiesManagerTest, ARunWithPoliceGetsOneOrTwoSchedulingsWithinItsRange) {
    // The configuration and the distance are drawn at random, so twelve runs give the limits
    // several chances to be broken.
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        enemies->SetSpawnPolicePercentage(100.0f);
        enemies->OnStartGame();
        ASSERT_TRUE(enemies->SpawningActive());
        // The configuration index counts from 1: index 1 reads policeSpawnData[0].
        const auto& range = enemies->policeSpawnData[static_cast<std::size_t>(enemies->PoliceConfigurationIndex() - 1)];
        EXPECT_GE(enemies->NextPoliceDistance(), range.minSpawnDistance);
        EXPECT_LE(enemies->NextPoliceDistance(), range.maxSpawnDistance);
        // The first scheduling used one count: one wave (0 left) or two (1 left).
        EXPECT_TRUE(enemies->PoliceCount() == 0 || enemies->PoliceCount() == 1);
        // Helicopter configuration k gives k helicopters: k + 1 counts, one used.
        EXPECT_EQ(enemies->HelicopterCount(), enemies->HelicopterConfigurationIndex());
    }
}

TEST_F(KorvaneEnemiesManagerTest, AnEmptyConfigurationListLeavesItsScheduleEmptyAndIsLogged) {
    engine::Log::SetEcho(false);
    engine::LogCapture log;
    enemies->policeSpawnData.clear();
    enemies->helicopterSpawnData.clear();
    enemies->SetSpawnPolicePercentage(100.0f);
    enemies->OnStartGame();
    // A distance of -1 means that nothing is scheduled.
    EXPECT_EQ(enemies->NextPoliceDistance(), -1.0f);
    EXPECT_EQ(enemies->NextHelicopterDistance(), -1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the police list is empty"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the helicopter list is empty"));
    StartRace();
    // Sixteen frames, at 0 to 7500 m, in which an empty schedule must not be taken for one that is
    // already due.
    for (float d = 0.0f; d < 8000.0f; d += 500.0f) {
        DriveTo(d);
    }
    EXPECT_TRUE(orders->badGuys.empty());
}

TEST_F(KorvaneEnemiesManagerTest, ARunWithOneSchedulingLeftHasNoWave) {
    enemies->SetSpawnPolicePercentage(100.0f);
    // Redraws the run until no count is left. The loop ends because the number of waves is random
    // and 0 is one of its outcomes.
    do {
        enemies->OnStartGame();
    } while (enemies->PoliceCount() != 0);
    // Clears the helicopter schedule, so an order in the list could come from the police alone.
    enemies->SetNextHelicopterDistance(-1.0f);
    StartRace();
    DriveTo(enemies->NextPoliceDistance() + 1.0f);
    EXPECT_TRUE(orders->badGuys.empty()) << "every scheduling uses a count, the first one too";
    // With no count left, reaching the due distance clears the schedule instead of drawing the
    // next one.
    EXPECT_EQ(enemies->NextPoliceDistance(), -1.0f);
}

TEST_F(KorvaneEnemiesManagerTest, ADuePoliceWaveIsOrderedOnceAndNoOtherStartsWhileItsCarsRun) {
    enemies->SetSpawnPolicePercentage(100.0f);
    // One count must be left over here, or the due distance would pass without a wave, as in the
    // test above.
    do {
        enemies->OnStartGame();
    } while (enemies->PoliceCount() != 1);
    enemies->SetNextHelicopterDistance(-1.0f);
    StartRace();
    const float due = enemies->NextPoliceDistance();
    // One metre short and then one metre past brackets the due distance.
    DriveTo(due - 1.0f);
    EXPECT_TRUE(orders->badGuys.empty());
    DriveTo(due + 1.0f);
    ASSERT_EQ(orders->badGuys.size(), 1u);
    const EnemyData wave = orders->badGuys.front();
    EXPECT_EQ(wave.type, Kind::Police);
    // Either style is a single order, and its quantity carries the number of cars: three from
    // behind, otherwise one. The active count takes over that quantity at once.
    if (wave.enterStyle == Style::FromBehind) {
        EXPECT_EQ(wave.quantity, 3);
        EXPECT_EQ(enemies->PoliceAlreadyActive(), 3);
    } else {
        EXPECT_EQ(wave.quantity, 1);
        EXPECT_EQ(enemies->PoliceAlreadyActive(), 1);
    }
    // A second wave falls due while the first still runs: not ordered.
    enemies->SpawnEnemy(EnemyType::PoliceTriple);
    EXPECT_EQ(orders->badGuys.size(), 1u);
    // Every car ends once; a double end (a wreck thrown off the road is ended twice) stops at 0.
    for (int i = 0; i < 5; ++i) {
        managers->SendMessage("OnEndPoliceCar");
    }
    EXPECT_EQ(enemies->PoliceAlreadyActive(), 0);
    EXPECT_FALSE(enemies->IsPoliceActive());
}

TEST_F(KorvaneEnemiesManagerTest, NothingDueIsOrderedWhileTheTutorialPlays) {
    enemies->SetSpawnPolicePercentage(100.0f);
    do {
        enemies->OnStartGame();
    } while (enemies->PoliceCount() != 1);
    StartRace();
    const float police = enemies->NextPoliceDistance();
    const float helicopter = enemies->NextHelicopterDistance();
    {
        // The tutorial lasts as long as this object, so the closing brace ends it before the last
        // drive.
        const ScopedTutorial playing(world);
        // 600 m past the farther of the two distances, so both schedules are overdue while the
        // tutorial holds them.
        DriveTo(std::max(police, helicopter) + 600.0f);
        EXPECT_TRUE(orders->badGuys.empty());
        EXPECT_FLOAT_EQ(enemies->NextPoliceDistance(), police) << "the schedules wait";
        EXPECT_FLOAT_EQ(enemies->NextHelicopterDistance(), helicopter);
    }
    DriveTo(std::max(police, helicopter) + 601.0f);
    EXPECT_FALSE(orders->badGuys.empty()) << "once it is over, what is due comes";
}

TEST_F(KorvaneEnemiesManagerTest, WithNoPoliceWavePlannedADueHelicopterWaitsHalfARangeAgainAndAgain) {
    enemies->SetSpawnPolicePercentage(0.0f);
    enemies->OnStartGame();
    ASSERT_EQ(enemies->NextPoliceDistance(), -1.0f);
    StartRace();
    float due = enemies->NextHelicopterDistance();
    for (int i = 0; i < 3; ++i) {
        DriveTo(due + 1.0f);
        // The postponement is a fresh draw of half the usual spacing, measured here from the old
        // due distance. The hundredth of a metre leaves room for float rounding.
        const float later = enemies->NextHelicopterDistance();
        EXPECT_GE(later - due, enemies->MinHelicopterSpawnDistance() * 0.5f - 0.01f);
        EXPECT_LE(later - due, enemies->MaxHelicopterSpawnDistance() * 0.5f + 0.01f);
        due = later;
    }
    // Three seconds outlast the jingle's delay checked below, so a helicopter started by one of
    // the postponements would have shown up by now.
    Run(3.0f);
    EXPECT_TRUE(orders->badGuys.empty());
    // A mission's forced helicopter (its multiplier below 1) is not held back by the missing wave.
    enemies->ForceHelicopterSpawn();
    DriveTo(enemies->NextHelicopterDistance() + 1.0f);
    EXPECT_TRUE(orders->badGuys.empty()) << "the helicopter enters after its jingle";
    // Nothing after 2.4 s and an order 0.2 s later puts the entry about two and a half seconds
    // after the helicopter fell due.
    Run(2.4f);
    EXPECT_TRUE(orders->badGuys.empty());
    Run(0.2f);
    ASSERT_EQ(orders->badGuys.size(), 1u);
    EXPECT_EQ(orders->badGuys.front().type, Kind::Helicopter);
}

TEST_F(KorvaneEnemiesManagerTest, AHelicopterDueWhilePoliceRunsIsPostponedAndAWaveWaitsForAnActiveHelicopter) {
    enemies->SetSpawnPolicePercentage(100.0f);
    enemies->OnStartGame();
    StartRace();
    // Ordered directly, without a schedule, to have one police car active. The recorder is cleared
    // next so that this order does not count below.
    enemies->SpawnEnemy(EnemyType::PoliceSingle);
    orders->badGuys.clear();
    enemies->SetNextHelicopterDistance(100.0f);
    DriveTo(101.0f);
    EXPECT_GT(enemies->NextHelicopterDistance(), 101.0f);
    // The police car ends first, so that the helicopter flag set next is what holds back the wave.
    managers->SendMessage("OnEndPoliceCar");
    gameplay->SetIsHelicopterActive(true);
    enemies->SetNextPoliceDistance(200.0f);
    DriveTo(201.0f);
    EXPECT_TRUE(orders->badGuys.empty());
    // A blocked wave keeps its due distance, whereas a blocked helicopter is given a new one
    // farther on.
    EXPECT_EQ(enemies->NextPoliceDistance(), 200.0f) << "the wave waits for the helicopter to leave";
}

TEST_F(KorvaneEnemiesManagerTest, ARoadBlockSequencePlacesThreeBlocksInThreeLanesAtItsDistances) {
    StartRace();
    DriveTo(1000.0f);
    enemies->SpawnEnemy(EnemyType::RoadBlock);
    // The first block is ordered within the SpawnEnemy call itself. The other two follow as the
    // car covers the distance in 10 m steps.
    ASSERT_EQ(orders->blocks.size(), 1u);
    for (float z = 1000.0f; z < 2000.0f; z += 10.0f) {
        DriveTo(z);
    }
    ASSERT_EQ(orders->blocks.size(), 3u);
    const std::set<int> lanes(orders->blocks.begin(), orders->blocks.end());
    // Three orders and three different values mean that no lane was blocked twice.
    EXPECT_EQ(lanes.size(), 3u);
    for (const int lane : orders->blocks) {
        EXPECT_GE(lane, 0);
        EXPECT_LT(lane, 5);
    }
}

}  // namespace
