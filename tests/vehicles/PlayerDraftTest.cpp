#include "tests/vehicles/VehicleTestWorld.h"

#include "engine/render/ParticleSystem.h"

namespace {

class PlayerDraftTest : public VehicleTestWorld {
protected:
    PlayerDraftTest() {
        shared->maxSlipstreamMultiplier = 5;
        draft = car->GetComponent<PlayerDraft>();
        StartRace();
        Steps(50);
    }
    /// A vehicle 8 m ahead of the car in its lane, keeping pace with it.
    engine::Object& Ahead() {
        const engine::Vector3 p = car->GetTransform().Position();
        return Traffic({p.x, 0.0f, p.z + 8.0f}, body->Velocity().z);
    }
    /// The race controller's six slipstream effects.
    void GiveTheControllerItsEffects() {
        for (int n = 0; n < 6; ++n) {
            engine::Object& effect = world.CreateObject("Fx_Slipstream" + std::to_string(n + 1));
            engine::ParticleSystemSettings settings;
            settings.startSize = 1.0f;
            settings.startSpeed = 4.0f;
            settings.playOnAwake = false;
            effect.AddComponent<engine::ParticleSystem>(settings);
            effect.SetActive(false);
            gameplay->slipstreamFX[static_cast<std::size_t>(n)] = effect.GetHandle();
        }
    }
    PlayerDraft* draft = nullptr;
};

TEST_F(PlayerDraftTest, AVehicleStraightAheadStartsADraftOnTheSecondStepItIsSeen) {
    Ahead();
    Steps(1);
    EXPECT_FALSE(draft->IsInDraft()) << "with no wait, the first step only notices it";
    Steps(1);
    EXPECT_TRUE(draft->IsInDraft());
    EXPECT_TRUE(kinematics->DraftOn());
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 1);
    EXPECT_EQ(gameplay->SlipstreamRunCount(), 1);
    EXPECT_EQ(listener->Count("OnDraft"), 1);
}

// The ray runs along the car's forward from wherever the car is: in an outer lane near the start of the road,
// a ray aimed at the car's own position instead would pass metres beside a vehicle ten metres ahead.
TEST_F(PlayerDraftTest, AVehicleAheadInAnOuterLaneIsFoundAlongTheCarsForward) {
    for (const int lane : {0, 4}) {
        SCOPED_TRACE(lane);
        draft->PalyerHasCollided();
        const float x = KorvaneEnvironment::LaneX(lane);
        const engine::Vector3 at{x, car->GetTransform().Position().y, 2.0f};
        kinematics->SetCurrentLane(lane);
        body->SetPosition(at);
        car->GetTransform().SetPosition(at);
        engine::Object& vehicle = Traffic({x, 0.0f, at.z + 11.0f}, body->Velocity().z);
        Steps(2);
        EXPECT_TRUE(draft->IsInDraft());
        EXPECT_EQ(draft->LastHitCollider(), vehicle.GetComponent<engine::Collider>());
        world.DestroyImmediate(vehicle);
        Steps(1);
    }
}

TEST_F(PlayerDraftTest, ADraftEndsItsDurationAfterTheVehicleLeftTheRayAndResetsTheCombo) {
    engine::Object& vehicle = Ahead();
    Steps(2);
    ASSERT_TRUE(draft->IsInDraft());
    vehicle.GetComponent<SteadyTraffic>()->speed = body->Velocity().z + 40.0f;
    Steps(10);  // gone out of reach
    ASSERT_TRUE(draft->IsInDraft());
    Steps(static_cast<int>(draft->draftDuration / 0.02f));
    EXPECT_FALSE(draft->IsInDraft());
    EXPECT_FALSE(kinematics->DraftOn());
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 0);
    EXPECT_EQ(listener->Count("OnDraftEnd"), 1);
}

TEST_F(PlayerDraftTest, ACrashEndsTheDraftAndTheCombo) {
    Ahead();
    Steps(2);
    ASSERT_TRUE(draft->IsInDraft());
    draft->PalyerHasCollided();
    EXPECT_FALSE(draft->IsInDraft());
    EXPECT_FALSE(kinematics->DraftOn());
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 0);
}

TEST_F(PlayerDraftTest, TheUsaCentralLaneDraftsWithoutRaisingTheCombo) {
    draft->StartUSADraftAction();
    EXPECT_TRUE(draft->IsInDraft());
    EXPECT_TRUE(draft->DraftUSAActive());
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 0);
    EXPECT_NEAR(draft->DraftTimer(), 1.44f, 1e-5f);
}

TEST_F(PlayerDraftTest, TheSlipstreamEffectScalesFromItsOwnStartValuesEveryTime) {
    // A car with the effect's place and the race controller's six effects.
    engine::Object& rear = world.CreateObject("RearSlipstream_pos_1", car);
    GiveTheControllerItsEffects();
    engine::Object& firstVehicle = Ahead();
    Steps(2);
    ASSERT_TRUE(draft->IsInDraft());
    engine::Object* effect = rear.Find("Fx_Slipstream1");
    ASSERT_NE(effect, nullptr);
    auto* system = effect->GetComponent<engine::ParticleSystem>();
    EXPECT_FLOAT_EQ(system->Main().startSize, 1.3f);  // level 0: one copy
    // The effect stops by itself before the next vehicle is caught; the next level still scales the start
    // values, not the scaled ones.
    system->Stop();
    world.DestroyImmediate(firstVehicle);
    Ahead();
    Steps(2);
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 2);
    EXPECT_EQ(draft->CurrentSlipstreamFxLevel(), 1);
    EXPECT_FLOAT_EQ(system->Main().startSize, 1.3f * 2.0f);  // level 1: two copies
    EXPECT_FLOAT_EQ(system->Main().startSpeed, 4.0f * 1.3f * 2.0f);
    draft->PalyerHasCollided();  // clears the effect, back to the start values
    EXPECT_FLOAT_EQ(system->Main().startSize, 1.0f);
    EXPECT_FLOAT_EQ(system->Main().startSpeed, 4.0f);
}

// A car that has the effect's place when it starts makes its six slipstream copies then, stopped, rather
// than on its first slipstream.
TEST_F(PlayerDraftTest, ACarWithTheEffectsPlaceHoldsItsSlipstreamCopiesFromItsStart) {
    GiveTheControllerItsEffects();
    engine::Object& other = BuildCar("OtherCar");
    engine::Object& rear = world.CreateObject("RearSlipstream_pos_1", &other);
    ASSERT_EQ(rear.ChildCount(), 0u);
    Steps(1);  // the car starts
    ASSERT_EQ(rear.ChildCount(), 6u);
    for (std::size_t i = 0; i < rear.ChildCount(); ++i) {
        const engine::Object& copy = rear.Child(i);
        EXPECT_TRUE(copy.Name().starts_with("Fx_Slipstream")) << copy.Name();
        const auto* system = copy.GetComponent<engine::ParticleSystem>();
        ASSERT_NE(system, nullptr);
        EXPECT_FALSE(system->IsPlaying()) << copy.Name();
    }
}

}  // namespace
