/*
 * Tests how the spawner places pursuers and road blocks around the player and takes them back. The
 * fixture fills a pool from inactive templates, starts the race and parks the player at z 1000 in
 * lane 3, so expected positions are plain sums. The test doubles on the police template do not
 * drive; they store what the spawner tells them through interface calls and named messages.
 * Placed() then lists the active opponents of one kind for the checks.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/spawning/SpawnableObjectType.h"

#include "faces/IOpponentKinematics.h"
#include "faces/IPoliceBehaviour.h"

#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace {

using Kind = KorvaneObjectsPool::ObjectType;
using Style = PoliceBehaviourTypes::EnterStyle;

// A pursuer's car that stays where it is put and remembers its lane.
class StillPursuerCar final : public faces::IOpponentKinematics {
public:
    StillPursuerCar() = default;
    // A copy starts again at lane -1 whatever the template held, so a lane from 0 to 4 on a
    // spawned car was set after the copy was made.
    StillPursuerCar(const StillPursuerCar& other) : faces::IOpponentKinematics(other) {}
    int lane = -1;
    [[nodiscard]] int CurrentLane() const override { return lane; }
    void SetCurrentLane(int value) override { lane = value; }
    [[nodiscard]] bool IsBadGuy() const override { return true; }
};

// A pursuer that records what the spawner tells it.
class RecordingPolice final : public faces::IPoliceBehaviour {
public:
    RecordingPolice() = default;
    // A copy starts with zero counters and unset indices, so what a spawned pursuer reports
    // happened to that copy alone.
    RecordingPolice(const RecordingPolice& other) : faces::IPoliceBehaviour(other) {}

    Style style = Style::FromBehind;
    int turn = -1;
    int distanceIndex = -1;
    int initialized = 0;
    int activated = 0;
    int deactivated = 0;
    // Set by a test and answered through CanBeDestroyed, to give the spawner leave to remove this
    // pursuer.
    bool leaving = false;

    void Initialize(bool) { ++initialized; }
    void InitializeDistance(int index) { distanceIndex = index; }
    void ActivatePolice() { ++activated; }
    void DectivatePolice() { ++deactivated; }
    // Messages are matched by their text, so the spelling "DectivatePolice" has to stay the same
    // as the one that is sent.
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"Initialize", &RecordingPolice::Initialize>,
                        engine::Answer<"InitializeDistance", &RecordingPolice::InitializeDistance>,
                        engine::Answer<"ActivatePolice", &RecordingPolice::ActivatePolice>,
                        engine::Answer<"DectivatePolice", &RecordingPolice::DectivatePolice>>{};

    void SetEnterStyle(EnterStyle value) override { style = value; }
    [[nodiscard]] int MyTurn() const override { return turn; }
    void SetMyTurn(int value) override { turn = value; }
    [[nodiscard]] bool CanBeDestroyed() const override { return leaving; }
};

class SpawnPursuersTest : public RaceTestWorld {
protected:
    // The pool list must be complete before FillPools, and the pools filled before a wave is
    // ordered.
    SpawnPursuersTest() {
        engine::Log::SetEcho(false);
        pools = &managers->AddComponent<KorvaneObjectsPool>();
        engine::Object& police = world.CreateObject("police");
        // Kinematic, so forces and gravity leave the car where the spawner or a test puts it.
        police.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        police.AddComponent<StillPursuerCar>();
        police.AddComponent<RecordingPolice>();
        police.SetActive(false);
        engine::Object& block = world.CreateObject("block");
        block.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        block.SetActive(false);
        KorvaneObjectsPool::PoolData cars;
        cars.objType = Kind::Police;
        cars.templates = {police.GetHandle()};
        // Enough for the largest wave these tests order, which is four cars.
        cars.quantity = 4;
        KorvaneObjectsPool::PoolData blocks;
        blocks.objType = Kind::RoadBlock;
        blocks.templates = {block.GetHandle()};
        blocks.quantity = 2;
        pools->poolList = {cars, blocks};
        pools->FillPools();
        gameplay->OnInitGameplayTime();
        gameplay->RaceStarted();
        spawner->OnStartGame();
        // The car's position and the fake's lane are separate values; both are set to lane 3 so
        // that they agree.
        car->GetTransform().SetPosition({KorvaneEnvironment::LaneX(3), 0.0f, 1000.0f});
        fakeCar->lane = 3;
    }

    // Skips handles without an object, inactive objects and other kinds, and keeps the order of
    // ActiveOpponents, by which tests index a wave. The type component is read without a null
    // check, so every active opponent must carry one.
    [[nodiscard]] std::vector<engine::Object*> Placed(Kind kind) const {
        std::vector<engine::Object*> placed;
        for (const auto& handle : spawner->ActiveOpponents()) {
            engine::Object* object = handle.Get();
            if (object != nullptr && object->ActiveInHierarchy() && object->GetComponent<SpawnableObjectType>()->type == kind) {
                placed.push_back(object);
            }
        }
        return placed;
    }

    KorvaneObjectsPool* pools = nullptr;
};

TEST_F(SpawnPursuersTest, AWaveFromBehindComesInTurnsFortyMetresApartOutsideThePlayersLane) {
    spawner->ActivateBadGuy({Kind::Police, Style::FromBehind, 3});
    const auto cars = Placed(Kind::Police);
    ASSERT_EQ(cars.size(), 3u);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* police = cars[i]->GetComponent<RecordingPolice>();
        EXPECT_EQ(police->style, Style::FromBehind);
        // The nearest car has the highest turn: three cars stand at z 990, 950 and 910 with turns
        // 2, 1 and 0, while their distance indices run 0, 1, 2.
        EXPECT_EQ(police->turn, 2 - static_cast<int>(i));
        EXPECT_EQ(police->distanceIndex, static_cast<int>(i));
        EXPECT_EQ(police->initialized, 1);
        EXPECT_FLOAT_EQ(cars[i]->GetTransform().Position().z, 1000.0f - 10.0f - 40.0f * static_cast<float>(i));
        EXPECT_NE(cars[i]->GetComponent<StillPursuerCar>()->lane, 3);
    }
    EXPECT_EQ(spawner->RunCounters().policeSpawned, 3);
}

TEST_F(SpawnPursuersTest, WithEveryLaneClosedAWaveStillDrivesInLanesOtherThanThePlayers) {
    // A positive entry means the lane is still closed for that many seconds, so the spawner finds
    // no free lane and has to place the wave some other way.
    spawner->freeLanes = {5, 5, 5, 5, 5};
    spawner->ActivateBadGuy({Kind::Police, Style::FromBehind, 4});
    const auto cars = Placed(Kind::Police);
    ASSERT_EQ(cars.size(), 4u) << "no car of the wave is dropped";
    for (const engine::Object* placed : cars) {
        const int lane = placed->GetComponent<StillPursuerCar>()->lane;
        EXPECT_GE(lane, 0);
        EXPECT_LT(lane, 5);
        EXPECT_NE(lane, 3) << "never the player's lane";
        // Shows that no car was dismissed straight after being placed.
        EXPECT_EQ(placed->GetComponent<RecordingPolice>()->deactivated, 0);
    }

    // The helicopter too flies over a lane other than the player's.
    engine::Object& helicopter = world.CreateObject("helicopter");
    helicopter.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    helicopter.AddComponent<StillPursuerCar>();
    helicopter.SetActive(false);
    KorvaneObjectsPool::PoolData flying;
    flying.objType = Kind::Helicopter;
    flying.templates = {helicopter.GetHandle()};
    flying.quantity = 1;
    pools->poolList.push_back(flying);
    // The pools were filled before the helicopter entry existed, so they are filled again to make
    // one available.
    pools->FillPools();
    fakeCar->lane = 0;  // the player now drives in the first lane
    // Repeated because the lane may differ from order to order, and one good draw would prove
    // little. The player is in lane 0, so a plain fall-back to the first lane would be caught too.
    for (int ordered = 0; ordered < 8; ++ordered) {
        spawner->ActivateBadGuy({Kind::Helicopter, Style::FromBehind, 1});
        ASSERT_NE(spawner->HelicopterOpponent(), nullptr);
        const int lane = spawner->HelicopterOpponent()->GetComponent<StillPursuerCar>()->lane;
        EXPECT_GE(lane, 0);
        EXPECT_LT(lane, 5);
        EXPECT_NE(lane, 0);
    }
}

TEST_F(SpawnPursuersTest, ASingleCarFromTheFrontComesInThePlayersLineTwoHundredMetresAhead) {
    spawner->ActivateBadGuy({Kind::Police, Style::FromFront, 1});
    const auto cars = Placed(Kind::Police);
    ASSERT_EQ(cars.size(), 1u);
    // The player's 1000 plus 200 ahead.
    EXPECT_FLOAT_EQ(cars[0]->GetTransform().Position().z, 1200.0f);
    EXPECT_EQ(cars[0]->GetComponent<RecordingPolice>()->style, Style::FromFront);
    // -1 is the fake's starting value, so InitializeDistance was not sent to this car.
    EXPECT_EQ(cars[0]->GetComponent<RecordingPolice>()->distanceIndex, -1) << "a front car keeps its own distance";
}

TEST_F(SpawnPursuersTest, ACarThatFinishesActivatesOnlyItsNeighboursInTheWave) {
    spawner->ActivateBadGuy({Kind::Police, Style::FromBehind, 3});
    spawner->ActivateNextPoliceCar(1);
    int activated = 0;
    for (engine::Object* object : Placed(Kind::Police)) {
        const auto* police = object->GetComponent<RecordingPolice>();
        // The wave holds turns 2, 1 and 0. Turn 1 finishes, so turns 0 and 2 are activated once
        // each and the finished car is left alone.
        EXPECT_EQ(police->activated, police->turn == 1 ? 0 : 1) << "turn " << police->turn;
        activated += police->activated;
    }
    EXPECT_EQ(activated, 2);
}

TEST_F(SpawnPursuersTest, APursuerIsNeverRemovedByDistanceOnlyWhenItMayBeOrIsThrownOff) {
    spawner->ActivateBadGuy({Kind::Police, Style::FromBehind, 3});
    auto cars = Placed(Kind::Police);
    ASSERT_EQ(cars.size(), 3u);
    for (engine::Object* object : cars) {
        object->GetTransform().SetPosition({0.0f, 0.0f, 100.0f});  // 900 m behind the player
    }
    Run(1.0f);
    EXPECT_EQ(Placed(Kind::Police).size(), 3u);
    // This car is still 900 m behind and stayed there for a second without being removed, so its
    // permission to leave is what makes the difference now.
    cars[0]->GetComponent<RecordingPolice>()->leaving = true;
    // Level with the player along the road and 12 up, so height and not distance is what removes
    // this car.
    cars[1]->GetTransform().SetPosition({0.0f, 12.0f, 1000.0f});
    // Fetched before the run, because cars that go back are no longer listed by Placed afterwards.
    auto* leaving = cars[0]->GetComponent<RecordingPolice>();
    auto* thrown = cars[1]->GetComponent<RecordingPolice>();
    Run(1.0f);
    const auto left = Placed(Kind::Police);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], cars[2]);
    EXPECT_EQ(leaving->deactivated, 1) << "a car is told it ends before it goes back";
    EXPECT_EQ(thrown->deactivated, 1);
}

// The times add up across the runs: no block at 3.9 s, a block at 4.1 s, the lane still closed at
// 5.9 s and open at 6.2 s. The checks sit on both sides of the 4 s and 6 s marks, so a longer run
// in between would blur them.
TEST_F(SpawnPursuersTest, ARoadBlockClosesItsLaneForSixSecondsAndStandsThereAfterFour) {
    spawner->ActivateBlockRoad(1);
    EXPECT_GE(spawner->freeLanes[1], 5.9f);
    Run(3.9f);
    EXPECT_TRUE(Placed(Kind::RoadBlock).empty());
    EXPECT_GE(spawner->freeLanes[1], 0.0f);
    Run(0.2f);
    const auto blocks = Placed(Kind::RoadBlock);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FLOAT_EQ(blocks[0]->GetTransform().Position().x, KorvaneEnvironment::LaneX(1));
    // Two hundred ahead of the player, who is still at 1000.
    EXPECT_FLOAT_EQ(blocks[0]->GetTransform().Position().z, 1200.0f);
    EXPECT_EQ(spawner->RunCounters().roadBlocks, 1);
    Run(1.8f);
    EXPECT_GE(spawner->freeLanes[1], 0.0f) << "still closed just before six seconds";
    Run(0.3f);
    EXPECT_LT(spawner->freeLanes[1], 0.0f);
    // -1 stands for no lane found, so another value shows that lanes can be chosen again.
    EXPECT_NE(spawner->ChooseFreeLane(false, false), -1);
}

}  // namespace
