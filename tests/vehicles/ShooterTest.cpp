/*
 * Checks when the two shooter add-ons of a police car fire, at what, and when they hold back.
 * Pursuer builds a police car with the chosen add-on ahead of the player; ActivatePolice then puts
 * it into KeepDistance, the state in which it shoots. Shots at the player are counted by a
 * listener on the player's car, and explosions through the effects sounds, which the fixture adds
 * before any test body runs.
 */
#include "tests/vehicles/VehicleTestWorld.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/PoliceBehaviour.h"
#include "vehicles/ShooterBehaviour.h"
#include "vehicles/ShooterModifiedBehaviour.h"

namespace {

using State = PoliceBehaviour::EnemyState;

// The shots the player's car takes.
class ShotListener final : public engine::Component {
public:
    int shots = 0;
    void OnShooterDamage() { ++shots; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnShooterDamage", &ShotListener::OnShooterDamage>>{};
};

// Puts the listener on the player's own car, where the damage message arrives, and leaves the
// choice of shooter type to each test through the Pursuer template.
class ShooterTest : public VehicleTestWorld {
protected:
    ShooterTest() {
        shots = &car->AddComponent<ShotListener>();
        AddEffectsSounds();
    }

    /// A pursuer car with one of the shooter add-ons and a muzzle flash, holding its distance in a lane.
    template <class Shooter>
    Shooter& Pursuer(int lane, float z) {
        engine::Object& object = world.CreateObject("Police", level);
        object.GetTransform().SetPosition({0.0f, 0.0f, z});
        auto& rb = object.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetMass(100.0f);
        object.AddComponent<engine::BoxCollider>(engine::Vector3{1.9f, 1.5f, 4.8f}).SetCenter({0.0f, 0.75f, 0.0f});
        auto& opponent = object.AddComponent<OpponentKinematics>();
        auto& police = object.AddComponent<PoliceBehaviour>();
        // 1000 s is far longer than any test here, so the holding state does not run out while
        // shots are being counted.
        police.lifeTime = 1000.0f;
        police.SetEnterStyle(PoliceBehaviour::EnterStyle::FromBehind);
        engine::Object& flash = world.CreateObject("Muzzle", &object);
        // Added after the driving and police components. The shooter is what the caller gets back;
        // the other two are reached from it with GetComponent.
        auto& shooter = object.AddComponent<Shooter>();
        shooter.shooterMuzzle = flash.GetHandle();
        opponent.SetCurrentLane(lane);
        opponent.OnReset();
        police.Initialize(true);
        return shooter;
    }

    ShotListener* shots = nullptr;
};

TEST_F(ShooterTest, AShooterFiresEveryFireRateInThePlayersLaneAndFollowsTheLaneWithinASecondOrSo) {
    StartRace();
    Steps(150);
    const int playerLane = kinematics->CurrentLane();
    auto& shooter = Pursuer<ShooterBehaviour>(playerLane, car->GetTransform().Position().z + 30.0f);
    auto* police = shooter.GetComponent<PoliceBehaviour>();
    auto* opponent = shooter.GetComponent<OpponentKinematics>();
    Steps(1);
    police->ActivatePolice();
    ASSERT_EQ(police->State(), State::KeepDistance);
    // Adding 0.5 before the cast rounds to the nearest step; a quotient a hair under 25 would
    // otherwise be cut to 24.
    const int perShot = static_cast<int>(shooter.fireRate / kStep + 0.5f);  // 25 steps
    // 24 steps bring no shot yet, and the two after them, 26 in all, bring exactly one.
    Steps(perShot - 1);
    EXPECT_EQ(shots->shots, 0) << "the first shot fireRate after it holds the lane";
    Steps(2);
    EXPECT_EQ(shots->shots, 1);
    EXPECT_EQ(ExplosionsHeard(), 1) << "each shot is an explosion sound";
    // Allows 26 steps a shot and one to spare: 2 * 26 + 1 = 53 steps for two more shots.
    Steps(2 * (perShot + 1) + 1);
    EXPECT_EQ(shots->shots, 3);
    // The player moves over: the shooter follows 0.6 to 1.2 s later, holding fire meanwhile.
    const int newLane = playerLane == 0 ? 1 : playerLane - 1;
    kinematics->SetCurrentLane(newLane);
    int frames = 0;
    // Counts the steps until the shooter has changed lane. The cap of 100, or 2 s, lies beyond the
    // latest allowed moment, so a shooter that stays put fails the upper limit below.
    while (opponent->CurrentLane() != newLane && frames < 100) {
        Steps(1);
        ++frames;
    }
    EXPECT_EQ(shots->shots, 3);
    EXPECT_GE(frames * kStep, 0.6 - 1e-3);
    EXPECT_LE(frames * kStep, 1.2 + 0.03);
}

TEST_F(ShooterTest, AShooterHoldsFireOutsideItsHoldingState) {
    StartRace();
    Steps(100);
    // In the player's lane but 120 m ahead and not activated, so the lane alone must not be enough
    // to fire. The 100 steps after it are 2 s, time for several shots at the usual rate.
    Pursuer<ShooterBehaviour>(kinematics->CurrentLane(), car->GetTransform().Position().z + 120.0f);
    Steps(100);
    EXPECT_EQ(shots->shots, 0);
}

TEST_F(ShooterTest, TheBackwardShooterDestroysTheCarBehindItEveryHalfSecondAndNeverThePlayer) {
    StartRace();
    Steps(100);
    // Read once, so shooter and victim are placed from the same point: 40 m and 25 m ahead, which
    // leaves the victim 15 m behind the shooter.
    const float z = car->GetTransform().Position().z;
    auto& shooter = Pursuer<ShooterModifiedBehaviour>(kinematics->CurrentLane(), z + 40.0f);
    shooter.GetComponent<PoliceBehaviour>()->ActivatePolice();
    ASSERT_EQ(shooter.GetComponent<PoliceBehaviour>()->State(), State::KeepDistance);
    // A traffic car between the shooter and the player, in the same lane.
    engine::Object& victim = world.CreateObject("TrafficVehicle", level);
    victim.GetTransform().SetPosition({KorvaneEnvironment::LaneX(kinematics->CurrentLane()), 0.0f, z + 25.0f});
    auto& rb = victim.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetMass(100.0f);
    victim.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.4f, 4.0f}).SetCenter({0.0f, 0.7f, 0.0f});
    auto& traffic = victim.AddComponent<OpponentKinematics>();
    traffic.SetCurrentLane(kinematics->CurrentLane());
    traffic.OnReset();
    EXPECT_EQ(ExplosionsHeard(), 0);
    // 0.55 / 0.02 is 27.5, cut to 27 steps or 0.54 s: just past one half-second interval.
    Steps(static_cast<int>(0.55f / kStep));
    EXPECT_TRUE(traffic.IsExploded());
    EXPECT_GE(ExplosionsHeard(), 1) << "the kill is heard";
    // With the victim gone the player is next in line behind the shooter. Several more intervals
    // pass and must cost the player nothing.
    Steps(static_cast<int>(2.0f / kStep));
    EXPECT_EQ(shots->shots, 0);
    EXPECT_FALSE(kinematics->PlayerIsDead());
}

}  // namespace
