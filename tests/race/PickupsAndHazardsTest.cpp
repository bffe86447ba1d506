/*
 * Puts pooled coins, barriers and mud in front of a car in a simulated race world and checks what
 * each does to the car, the coin counters, the level and its own pool. The fixture builds one
 * inactive template per kind and fills the pools from them; the tests then take objects out, which
 * also runs one frame. From there a test either steps the world and lets movement happen, or calls
 * a trigger handler directly, so the result does not depend on a physical overlap. Messages to the
 * car and the level are recorded as strings and compared afterwards.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/objects/BonusBehaviour.h"
#include "race/objects/EffectBehaviour.h"
#include "race/objects/GuardRailBehaviour.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/objects/RoadWorkBehaviour.h"
#include "race/spawning/SpawnableObjectType.h"
#include "race/road/TrackObstaclesManager.h"

#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace {

using Kind = KorvaneObjectsPool::ObjectType;

// What the hazards tell the car and the level.
class HazardListener final : public engine::Component {
public:
    // Kept in order of arrival, so comparing the whole vector checks the order and the number of
    // messages as well as their names.
    std::vector<std::string> heard;
    void HitBarrier() { heard.emplace_back("HitBarrier"); }
    void OnEnterCentralMud() { heard.emplace_back("OnEnterCentralMud"); }
    void OnExitCentralMud() { heard.emplace_back("OnExitCentralMud"); }
    // Pairs each message name with its handler. The recorded strings repeat these names, so a
    // renamed message has to change here, in its handler and in the expectations.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"HitBarrier", &HazardListener::HitBarrier>,
                                                      engine::Answer<"OnEnterCentralMud", &HazardListener::OnEnterCentralMud>,
                                                      engine::Answer<"OnExitCentralMud", &HazardListener::OnExitCentralMud>>{};
};

// Holds a car with a body, a collider and a listener, a listening level, and five filled pools.
// Tests that need more kinds append to the pool list and fill again.
class PickupsAndHazardsTest : public RaceTestWorld {
protected:
    PickupsAndHazardsTest() {
        engine::Log::SetEcho(false);
        carBody = &car->AddComponent<engine::Rigidbody>();
        // Without gravity and with height and rotation frozen, the car's body keeps the velocity a
        // test gives it instead of falling or tipping between steps.
        carBody->SetUseGravity(false);
        carBody->SetConstraints(engine::Rigidbody::Constraints::FreezePositionY | engine::Rigidbody::Constraints::FreezeRotation);
        carCollider = &car->AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.4f, 4.0f});
        carListener = &car->AddComponent<HazardListener>();
        levelListener = &level->AddComponent<HazardListener>();
        pools = &managers->AddComponent<KorvaneObjectsPool>();
        // Builds an inactive template and its pool entry. The entry holds a handle to the
        // template, so the behaviour specific to a kind can still be added through it afterwards,
        // as long as that happens before the pools are filled.
        const auto templ = [this](const char* name, Kind kind) {
            engine::Object& object = world.CreateObject(name);
            auto& body = object.AddComponent<engine::Rigidbody>();
            body.SetUseGravity(false);
            object.AddComponent<engine::SphereCollider>(1.0f).SetIsTrigger(true);
            object.AddComponent<SpawnableObjectType>().type = kind;
            object.SetActive(false);
            KorvaneObjectsPool::PoolData d;
            d.objType = kind;
            d.templates = {object.GetHandle()};
            // Two objects per kind: enough for a test to hold a pair at once, and the free count
            // expected when everything has been returned.
            d.quantity = 2;
            return d;
        };
        auto coin = templ("coin", Kind::BonusMoney);
        auto& bonus = coin.templates[0].Get()->AddComponent<BonusBehaviour>();
        bonus.bonusType = Kind::BonusMoney;
        // One collected coin is therefore worth 3, the amount the counter checks below expect.
        bonus.coinsGiven = 3;
        auto barrier = templ("barrier", Kind::RoadWork);
        barrier.templates[0].Get()->AddComponent<RoadWorkBehaviour>();
        auto mud = templ("mud", Kind::CentralGuardRail);
        mud.templates[0].Get()->AddComponent<GuardRailBehaviour>();
        auto start = templ("mudStart", Kind::StartGuardRail);
        start.templates[0].Get()->AddComponent<GuardRailBehaviour>().guardrailType = Kind::StartGuardRail;
        auto big = templ("bigcoin", Kind::BonusMoneyBig);
        big.templates[0].Get()->AddComponent<BonusBehaviour>().bonusType = Kind::BonusMoneyBig;
        // The entries are copied into the list here, so later changes to these locals would not
        // reach the pools. Filling comes last, when the templates have all their components.
        pools->poolList = {coin, barrier, mud, start, big};
        pools->FillPools();
    }

    /// A pooled object of the kind placed at a point, with its first frame run.
    engine::Object& Take(Kind kind, engine::Vector3 at) {
        // The pool must still have a free object of this kind, since the result is used directly.
        engine::Object* object = pools->RequestObject(kind);
        object->GetTransform().SetPosition(at);
        // The body gets the position as well as the transform, so both agree when the step runs.
        // That step also means a rolling object may already have moved a little from the given
        // point when it is returned.
        object->GetComponent<engine::Rigidbody>()->SetPosition(at);
        world.Step(0.02);
        return *object;
    }
    void Steps(int n) {
        // Each step is 0.02 s, so 60 steps make 1.2 s.
        for (int i = 0; i < n; ++i) {
            world.Step(0.02);
        }
    }

    // Borrowed pointers: the components belong to the car, level and managers objects, and the
    // constructor sets all five.
    engine::Rigidbody* carBody = nullptr;
    engine::BoxCollider* carCollider = nullptr;
    HazardListener* carListener = nullptr;
    HazardListener* levelListener = nullptr;
    KorvaneObjectsPool* pools = nullptr;
};

TEST_F(PickupsAndHazardsTest, UnderTheMagnetACoinWithinRangeReachesTheCarInAThirdOfASecond) {
    gameplay->OnBonusCollected({Kind::BonusMagnet, 0});
    ASSERT_TRUE(gameplay->MagnetActive());
    // Uses both coins of the pool, one on each side of the magnet's reach: the one at 24 m is
    // drawn in, the one at 26 m is not.
    engine::Object& near = Take(Kind::BonusMoney, {0.0f, 0.0f, 24.0f});
    engine::Object& far = Take(Kind::BonusMoney, {3.0f, 0.0f, 26.0f});
    Steps(8);  // 0.16 s: on its way
    EXPECT_TRUE(near.GetComponent<BonusBehaviour>()->MagnetActivated());
    EXPECT_NEAR(near.GetTransform().Position().z, 12.0f, 2.0f);
    Steps(8);  // 0.32 s: it has reached the car and been collected
    // The reference is still usable after collection because a collected coin is deactivated and
    // kept for its pool.
    EXPECT_FALSE(near.ActiveInHierarchy());
    EXPECT_EQ(gameplay->CoinsPicked(), 3);
    EXPECT_FALSE(far.GetComponent<BonusBehaviour>()->MagnetActivated()) << "26 m away is out of the magnet's reach";
}

TEST_F(PickupsAndHazardsTest, ABobbingPickUpMovesUpAndDownOnlyAndKeepsRollingInItsLane) {
    engine::Object& coin = Take(Kind::BonusMoney, {0.0f, 0.0f, 80.0f});
    auto* bonus = coin.GetComponent<BonusBehaviour>();
    bonus->verticalSpeed = 6.0f;
    // The vertical speed is set before the reset, and the start position is read after it, so the
    // distance measured below covers only the 60 steps of the loop.
    bonus->ResetBonus(4);
    // Starting values far outside the possible range, so the first sample replaces both.
    float lowest = 1e9f, highest = -1e9f;
    const float z0 = coin.GetTransform().Position().z;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const engine::Vector3 p = coin.GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, KorvaneEnvironment::LaneX(4));
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    // Height is sampled only once per step and can miss the exact top and bottom, hence the
    // tolerance.
    EXPECT_NEAR(highest - lowest, 0.4f, 0.05f);
    // 60 steps of 0.02 s are 1.2 s; at 125 km/h, about 34.7 m/s, the coin covers roughly 41.7 m.
    EXPECT_NEAR(coin.GetTransform().Position().z - z0, 1.2f * 125.0f * BonusBehaviour::kKmhToMs, 1.0f) << "rolling on";
}

TEST_F(PickupsAndHazardsTest, PickUpsSlowWithAStoppingCarAndStandStillInRoadWorks) {
    carBody->SetVelocity({0.0f, 0.0f, 30.0f});
    fakeCar->stopping = true;
    engine::Object& coin = Take(Kind::BonusMoney, {0.0f, 0.0f, 80.0f});
    engine::Object& parked = Take(Kind::BonusMoney, {3.0f, 0.0f, 90.0f});
    parked.GetComponent<BonusBehaviour>()->SetIsInRoadWorks(true);
    // Read after the flag is set, because the frame run while taking the coin came before it and
    // may have moved it.
    const float parkedAt = parked.GetTransform().Position().z;
    Steps(60);
    // While the car is stopping, the coin's speed follows the car's: 30 m/s less 80 km/h (about
    // 22.2 m/s) leaves about 7.8 m/s.
    EXPECT_NEAR(coin.GetComponent<engine::Rigidbody>()->Velocity().z, 30.0f - 80.0f * BonusBehaviour::kKmhToMs, 0.1f);
    EXPECT_NEAR(parked.GetTransform().Position().z, parkedAt, 0.01f);
}

TEST_F(PickupsAndHazardsTest, ACollectedCoinPaysTheRunAndGoesBackToItsPool) {
    engine::Object& coin = Take(Kind::BonusMoney, {0.0f, 0.0f, 10.0f});
    // The collected total is compared as a difference, so it need not start at zero, while the
    // picked count is expected to be exactly 3.
    const int before = gameplay->CoinsCollected();
    coin.GetComponent<BonusBehaviour>()->OnTriggerEnter(*carCollider);
    EXPECT_EQ(gameplay->CoinsCollected() - before, 3);
    EXPECT_EQ(gameplay->CoinsPicked(), 3);
    EXPECT_FALSE(coin.ActiveInHierarchy());
    // Two free objects is the whole pool, so the coin has really been returned and not just
    // hidden.
    EXPECT_EQ(pools->GetPool(Kind::BonusMoney)->FreeCount(), 2);
}

TEST_F(PickupsAndHazardsTest, ThePickUpFlashAndTheBarriersSplintersShowAheadOfAndAboveTheCarHoweverItIsTurned) {
    for (const Kind kind : {Kind::PickupCoins, Kind::WoodHitFx}) {
        engine::Object& effect = world.CreateObject(std::string(KorvaneObjectsPool::NameOf(kind)));
        effect.AddComponent<EffectBehaviour>().effectType = kind;  // flashes carry their own
        effect.SetActive(false);
        KorvaneObjectsPool::PoolData d;
        d.objType = kind;
        d.templates = {effect.GetHandle()};
        d.quantity = 1;
        pools->poolList.push_back(d);
    }
    // Filled a second time because these two entries were appended after the fixture had filled
    // its pools.
    pools->FillPools();
    // Finds the first active effect of a kind, or null if none is showing; the inactive templates
    // are passed over.
    const auto shown = [this](Kind kind) -> const engine::Object* {
        for (const EffectBehaviour* effect : world.FindObjectsOfType<EffectBehaviour>()) {
            if (effect->effectType == kind && effect->GetObject().ActiveInHierarchy()) {
                return &effect->GetObject();
            }
        }
        return nullptr;
    };
    // The car has spun half round (as after the time-out); the effects still show toward the road ahead.
    const engine::Vector3 at{KorvaneEnvironment::LaneX(1), 0.0f, 50.0f};
    car->GetTransform().SetPosition(at);
    car->GetTransform().SetRotation(engine::Quaternion::Euler({0.0f, 120.0f, 0.0f}));
    engine::Object& coin = Take(Kind::BonusMoney, at + engine::Vector3{0.0f, 0.0f, 2.0f});
    coin.GetComponent<BonusBehaviour>()->OnTriggerEnter(*carCollider);
    const engine::Object* flash = shown(Kind::PickupCoins);
    ASSERT_NE(flash, nullptr);
    // The offset is in world axes: 1 m up and 1.7 m along z, so z = 51.7. Had it turned with the
    // car's 120 degrees, z would be 50 + 1.7 * cos(120) = 49.15 and x would shift by about 1.47.
    EXPECT_LT(engine::Vector3::Distance(flash->GetTransform().Position(), at + engine::Vector3{0.0f, 1.0f, 1.7f}), 1e-3f);
    EXPECT_EQ(flash->GetTransform().Parent(), &car->GetTransform()) << "the flash rides with the car";

    engine::Object& barrier = Take(Kind::RoadWork, at + engine::Vector3{0.0f, 0.0f, 2.0f});
    barrier.GetComponent<RoadWorkBehaviour>()->OnTriggerEnter(*carCollider);
    const engine::Object* splinters = shown(Kind::WoodHitFx);
    ASSERT_NE(splinters, nullptr);
    // The splinters use their own offset, 1.5 m up and 1.3 m ahead, again unaffected by the car's
    // rotation.
    EXPECT_LT(engine::Vector3::Distance(splinters->GetTransform().Position(), at + engine::Vector3{0.0f, 1.5f, 1.3f}), 1e-3f);
}

TEST_F(PickupsAndHazardsTest, UnderAFlyingVehicleThePickUpFlashDropsByAShareOfItsFlyingHeight) {
    engine::Object& flashTemplate = world.CreateObject(std::string(KorvaneObjectsPool::NameOf(Kind::PickupCoins)));
    flashTemplate.AddComponent<EffectBehaviour>().effectType = Kind::PickupCoins;
    flashTemplate.SetActive(false);
    KorvaneObjectsPool::PoolData d;
    d.objType = Kind::PickupCoins;
    d.templates = {flashTemplate.GetHandle()};
    // One flash for each of the three cases, so a flash still showing on an earlier vehicle does
    // not use up the one a later case needs.
    d.quantity = 3;
    pools->poolList.push_back(d);
    pools->FillPools();
    // The own car and the special vehicles a transform truck hands over (transform types 1, 3 and 4).
    const auto vehicle = [this](const char* name, float height) {
        engine::Object& object = world.CreateObject(name);
        object.AddComponent<FakeCar>().flyingHeight = height;
        object.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.4f, 4.0f});
        object.SetActive(false);
        return object.GetHandle();
    };
    // Position in the list matters: the own car is read from slot 0, and the empty handles keep
    // the tank, ufo and plane at slots 2, 4 and 5.
    gameplay->carsList = {vehicle("OwnCar", 0.0f), {}, vehicle("Tank", 0.0f), {}, vehicle("Ufo", 2.5f), vehicle("Plane", 2.0f)};
    struct Case {
        const char* name;
        int transformInto;
        KorvaneGameplay::CarId car;
        engine::Vector3 offset;  // of the flash from the vehicle
    };
    // A flying vehicle gets only a drop of 0.45 times its height: 2.5 gives -1.125 and 2.0 gives
    // -0.9. The tank has height 0 and keeps the usual offset of 1 m up and 1.7 m ahead.
    for (const Case c : {Case{"ufo", 3, KorvaneGameplay::CarId::Ufo, {0.0f, -0.45f * 2.5f, 0.0f}},
                         Case{"plane", 4, KorvaneGameplay::CarId::Plane, {0.0f, -0.45f * 2.0f, 0.0f}},
                         Case{"tank", 1, KorvaneGameplay::CarId::Tank, {0.0f, 1.0f, 1.7f}}}) {
        SCOPED_TRACE(c.name);
        gameplay->CreatePlayerCarByRef(gameplay->carsList[0].Get(), nullptr);
        world.Step(0.02);
        // Set on the live player car found by its tag, not on the template, and before the change
        // event that turns it into the special vehicle.
        world.FindWithTag("Player")->GetComponent<FakeCar>()->transformInto = c.transformInto;
        gameplay->OnChangeCarEvent({0.0f, 0.0f, 100.0f});
        ASSERT_EQ(gameplay->CurrentSpecialCar(), c.car);
        // Looked up again because the change has made a different object the player; its own
        // collider, not the fixture car's, then collects the coin.
        engine::Object& special = *world.FindWithTag("Player");
        const engine::Vector3 at = special.GetTransform().Position();
        engine::Object& coin = Take(Kind::BonusMoney, at + engine::Vector3{0.0f, 0.0f, 2.0f});
        coin.GetComponent<BonusBehaviour>()->OnTriggerEnter(*special.GetComponent<engine::Collider>());
        const engine::Object* flash = nullptr;
        for (const EffectBehaviour* effect : world.FindObjectsOfType<EffectBehaviour>()) {
            // Matching on the parent leaves out flashes attached to the vehicles of earlier cases.
            if (effect->GetObject().ActiveInHierarchy() && effect->GetTransform().Parent() == &special.GetTransform()) {
                flash = &effect->GetObject();
            }
        }
        ASSERT_NE(flash, nullptr);
        EXPECT_LT(engine::Vector3::Distance(flash->GetTransform().Position(), special.GetTransform().Position() + c.offset), 1e-3f);
        gameplay->OnChangeCarEvent({});  // back to the own car
    }
}

TEST_F(PickupsAndHazardsTest, ABarrierSlowsTheCarByItsDamageLevelAboveFiveMetresASecondAndAlwaysVanishes) {
    struct Case {
        RoadWorkBehaviour::DamageLevel level;
        float speed, expected;
    };
    // At 30 m/s the low level costs 1.5 and the high level 4.5, that is 5 and 15 percent. The
    // medium case runs at 4 m/s, below the 5 m/s threshold, and loses nothing.
    for (const Case c : {Case{RoadWorkBehaviour::DamageLevel::Low, 30.0f, 28.5f},
                         Case{RoadWorkBehaviour::DamageLevel::High, 30.0f, 25.5f},
                         Case{RoadWorkBehaviour::DamageLevel::Medium, 4.0f, 4.0f}}) {
        SCOPED_TRACE(c.speed);
        // Three cases draw on a pool filled with two barriers, so each barrier has to go back
        // after its hit.
        engine::Object& barrier = Take(Kind::RoadWork, {0.0f, 0.0f, 10.0f});
        barrier.GetComponent<RoadWorkBehaviour>()->damageLevel = c.level;
        // Set after the barrier is taken, so the frame run there cannot alter the speed the hit
        // starts from. The sideways 1 m/s shows that only the forward part is reduced.
        carBody->SetVelocity({1.0f, 0.0f, c.speed});
        // The listener lives through all the cases; clearing it leaves just this case's message to
        // compare.
        levelListener->heard.clear();
        barrier.GetComponent<RoadWorkBehaviour>()->OnTriggerEnter(*carCollider);
        EXPECT_FLOAT_EQ(carBody->Velocity().z, c.expected);
        EXPECT_FLOAT_EQ(carBody->Velocity().x, 1.0f);
        EXPECT_EQ(levelListener->heard, std::vector<std::string>{"HitBarrier"});
        EXPECT_FALSE(barrier.ActiveInHierarchy());
    }
    // The slow hit counts too, although it took no speed off the car.
    EXPECT_EQ(spawner->RunCounters().hazardsHit, 3);
}

TEST_F(PickupsAndHazardsTest, MudTellsTheCarInAndOutAndPiecesLeftBehindGoBackToTheirPools) {
    engine::Object& mud = Take(Kind::CentralGuardRail, {0.0f, 0.0f, 10.0f});
    engine::Object& barrier = Take(Kind::RoadWork, {3.0f, 0.0f, 12.0f});
    mud.GetComponent<GuardRailBehaviour>()->OnTriggerEnter(*carCollider);
    mud.GetComponent<GuardRailBehaviour>()->OnTriggerExit(*carCollider);
    EXPECT_EQ(carListener->heard, (std::vector<std::string>{"OnEnterCentralMud", "OnExitCentralMud"}));
    car->GetTransform().SetPosition({0.0f, 0.0f, 39.0f});
    Steps(1);
    EXPECT_TRUE(mud.ActiveInHierarchy()) << "29 m past it";
    // The mud is now 33 m behind and the barrier 31 m. With the mud still there at 29 m, a limit
    // shared by both must lie between 29 and 31 m. The step afterwards lets the pieces notice the
    // new distance.
    car->GetTransform().SetPosition({0.0f, 0.0f, 43.0f});
    Steps(1);
    EXPECT_FALSE(mud.ActiveInHierarchy());
    EXPECT_FALSE(barrier.ActiveInHierarchy());
}

TEST_F(PickupsAndHazardsTest, ASingleObstacleIsPlacedInItsLaneAheadAndClosesTheLane) {
    spawner->SpawnSingleObstacle({Kind::RoadWork, 1, 14.0f});
    ASSERT_EQ(spawner->ActiveOpponents().size(), 1u);
    const engine::Object* barrier = spawner->ActiveOpponents().front().Get();
    EXPECT_FLOAT_EQ(barrier->GetTransform().Position().x, KorvaneEnvironment::LaneX(1));
    // The obstacle was given 14 m and lands 214 m ahead, so 200 m is added to the requested
    // distance.
    EXPECT_FLOAT_EQ(barrier->GetTransform().Position().z, car->GetTransform().Position().z + 214.0f);
    EXPECT_GE(spawner->freeLanes[1], 0.0f);
    spawner->SpawnSingleObstacle({Kind::RoadWork, 7, 0.0f});  // no such lane
    EXPECT_EQ(spawner->ActiveOpponents().size(), 1u);
}

TEST_F(PickupsAndHazardsTest, RoadWorksInNewYorkAndMudInTheUsaArePlacedByTheSpawnerInTheirLanes) {
    auto& obstacles = managers->AddComponent<TrackObstaclesManager>();
    // Equal minimum and maximum leave a single possible length, so the pieces placed are the same
    // on each run.
    obstacles.roadWorksMinLenght = obstacles.roadWorksMaxLenght = 100.0f;
    world.Step(0.02);  // the obstacles find the spawner
    ASSERT_NE(obstacles.Spawner(), nullptr);
    using Race = TrackObstaclesManager::RaceState;
    // Moves the car 1 m per call over 50 m. Only the obstacles are stepped, not the world, so
    // placed pieces neither roll nor get returned before they are checked.
    for (float z = 1000.0f; z < 1050.0f; z += 1.0f) {
        car->GetTransform().SetPosition({0.0f, 0.0f, z});
        obstacles.Step(Race{true, false, KorvaneEnvironment::Environments::NY, z});
    }
    const int lane = obstacles.RoadWorksLane();
    // A negative lane would mean no works were placed, and the checks below need a real lane
    // number.
    ASSERT_GE(lane, 0);
    std::vector<Kind> kinds;
    for (const auto& handle : spawner->ActiveOpponents()) {
        const engine::Object* piece = handle.Get();
        kinds.push_back(piece->GetComponent<SpawnableObjectType>()->type);
        EXPECT_FLOAT_EQ(piece->GetTransform().Position().x, KorvaneEnvironment::LaneX(lane));
    }
    // Two big coins announce the works, then a barrier every 14 m; no new object goes into that lane.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::BonusMoneyBig, Kind::BonusMoneyBig, Kind::RoadWork, Kind::RoadWork}));
    EXPECT_FALSE(spawner->LaneIsFree(lane));
    // The announcing coins carry the same flag as the parked coin tested earlier, which keeps them
    // standing still with the works.
    EXPECT_TRUE(spawner->ActiveOpponents().front().Get()->GetComponent<BonusBehaviour>()->IsInRoadWorks());

    // Removes the road-work pieces first, so the second list holds only what the mud stretch
    // places.
    spawner->DestroyAllObjects();
    obstacles.RaceStarted();
    obstacles.guardRailMinLenght = obstacles.guardRailMaxLenght = 200.0f;
    // 30 m of driving stays well inside the 200 m stretch, so the start piece and one central
    // piece are expected and no end piece.
    for (float z = 2000.0f; z < 2030.0f; z += 1.0f) {
        car->GetTransform().SetPosition({0.0f, 0.0f, z});
        obstacles.Step(Race{true, false, KorvaneEnvironment::Environments::USA, z});
    }
    kinds.clear();
    for (const auto& handle : spawner->ActiveOpponents()) {
        kinds.push_back(handle.Get()->GetComponent<SpawnableObjectType>()->type);
        EXPECT_FLOAT_EQ(handle.Get()->GetTransform().Position().x, 0.0f) << "the centre lane";
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::StartGuardRail, Kind::CentralGuardRail}));
}

}  // namespace
