#include <gtest/gtest.h>

#include "tests/support/TestNames.h"

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingPlayer.h"
#include "tests/content/ForceSpecialVehicle.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UITextField.h"
#include "ui/race/UIIngamePage.h"
#include "vehicles/CarModelBuilder.h"
#include "vehicles/FlyingBehaviour.h"
#include "vehicles/PlayerKinematics.h"

#include "data/PlayerPersistentData.h"
#include "data/UnlockingManager.h"

#include "engine/scene/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <memory>
#include <string>

// Each special vehicle in the game's own race, headless: taken off a transform truck's ramp, it lasts its
// duration plus its per-level extension and then gives the player's own car back, on its lane, at its speed.
namespace {

using CarId = gamedata::CarId;
using Type = TruckBehaviour::TrasformType;

struct SpecialCase {
    const char* name;
    Type type;
    CarId car;
    int level;
    const char* hint;  // the in-race display's hint while it is driven
};

class SpecialVehiclesInGameTest : public GameScenesFixture, public ::testing::WithParamInterface<SpecialCase> {
protected:
    SpecialVehiclesInGameTest() : GameScenesFixture("korvane-specials-") {}
    void Step() { world->Step(1.0 / 60.0); }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            Step();
        }
    }

};

TEST_P(SpecialVehiclesInGameTest, TheVehicleLastsItsDurationPlusItsLevelsAndSwapsBackAfterLanding) {
    const SpecialCase& c = GetParam();
    Run(6.0f);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->Gameplaystarted());
    UnlockingManager::SpecialCarData* data = UnlockingManager::Instance().GetSpecialCarData(c.car);
    ASSERT_NE(data, nullptr);
    data->level = c.level;

    engine::Object* own = gameplay->PlayerObject();
    ASSERT_NE(own, nullptr);
    auto* ownCar = own->GetComponent<PlayerKinematics>();
    const CarId ownId = ownCar->carId;
    const int lane = ownCar->CurrentLane();
    const float topSpeed = ownCar->CurrentSpeed();

    ASSERT_TRUE(content_test::ForceSpecialVehicle(*own, c.type));
    ASSERT_TRUE(gameplay->IsSpecialCarActive());
    engine::Object* special = gameplay->PlayerObject();
    ASSERT_NE(special, nullptr);
    ASSERT_NE(special, own);
    EXPECT_EQ(special->GetComponent<PlayerKinematics>()->carId, c.car);
    EXPECT_EQ(special->GetComponent<PlayerKinematics>()->CurrentLane(), lane) << "takes over the car's lane";
    EXPECT_EQ(world->FindWithTag("Player"), special);
    EXPECT_EQ(gameplay->SpecialVehicleRuns(), 1);
    // The race reads a flying vehicle's height through the car (the pick-ups' flash drops by a share of it).
    const auto* flying = special->GetComponent<FlyingBehaviour>();
    EXPECT_EQ(flying != nullptr, c.car == CarId::Ufo || c.car == CarId::Plane);
    EXPECT_FLOAT_EQ(gameplay->PlayerKinematics().FlyingHeight(), flying != nullptr ? flying->flyingHeight : 0.0f);
    const auto* page = world->FindObjectOfType<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    const engine::Object* hint = page->GetObject().Find("SpecialCarText");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    ASSERT_NE(hint->GetComponent<UITextField>(), nullptr);
    EXPECT_EQ(hint->GetComponent<UITextField>()->text, c.hint);
    const float expected = gameplay->specialCarTime + gameplay->specialCarDeltaTime * static_cast<float>(c.level);
    EXPECT_FLOAT_EQ(gameplay->CarChangedTimer(), expected);

    float seconds = 0.0f;
    int specialLane = -1;
    float specialTopSpeed = 0.0f;
    while (gameplay->IsSpecialCarActive() && seconds < expected + 5.0f) {
        if (const auto* vehicle = special->GetComponent<PlayerKinematics>()) {
            specialLane = vehicle->CurrentLane();
            specialTopSpeed = vehicle->CurrentSpeed();
        }
        Step();
        seconds += 1.0f / 60.0f;
    }
    ASSERT_FALSE(gameplay->IsSpecialCarActive()) << "still in the vehicle after " << seconds << " s";
    EXPECT_GE(seconds, expected - 0.02f);
    EXPECT_LE(seconds, expected + 0.15f) << "back at most 0.1 s after the landing";

    engine::Object* back = gameplay->PlayerObject();
    ASSERT_NE(back, nullptr);
    auto* backCar = back->GetComponent<PlayerKinematics>();
    ASSERT_NE(backCar, nullptr);
    EXPECT_EQ(backCar->carId, ownId);
    EXPECT_EQ(world->FindWithTag("Player"), back);
    EXPECT_EQ(gameplay->CurrentSpecialCar(), CarId::None);
    // The car goes on from the vehicle's lane (the car's own at the swap in), at the vehicle's top speed
    // until it has started, then at its own again.
    EXPECT_EQ(backCar->CurrentLane(), specialLane);
    EXPECT_NEAR(backCar->CurrentSpeed(), specialTopSpeed, 1.0f);
    Run(3.0f);  // a flying vehicle's car comes down from its height first
    EXPECT_NEAR(backCar->CurrentSpeed(), topSpeed, 1.0f);
    EXPECT_GT(backCar->Speed(), 20.0f) << "drives on";
    EXPECT_NEAR(back->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_TRUE(gameplay->Gameplaystarted());
    // The road follows the car it gave back from where that car is: the block under it, the distance along
    // it (the road runs straight along +z from the origin).
    const auto* runner = back->GetComponent<NeverendingPlayer>();
    ASSERT_NE(runner, nullptr);
    const NeverendingTrackTypes::BlockNode* block = runner->ActiveBlock();
    ASSERT_NE(block, nullptr) << "the road lost the car";
    const float z = back->GetTransform().Position().z;
    EXPECT_LE(block->Transform()->Position().z, z);
    EXPECT_GE(block->component.Get()->GetMaxEndTrackPosition(), runner->TrackPos());
    EXPECT_NEAR(runner->TrackPos(), z, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, SpecialVehiclesInGameTest,
                         ::testing::Values(SpecialCase{"Bigfoot", Type::Bigfoot, CarId::Bigfoot, 0, "Smash them all!"},
                                           SpecialCase{"TankLevelTwo", Type::Tank, CarId::Tank, 2, "Tap to shoot"},
                                           SpecialCase{"Firetruck", Type::Firetruck, CarId::Firetruck, 1, "Tap for the water cannon"},
                                           SpecialCase{"Ufo", Type::Ufo, CarId::Ufo, 0, "Tap to abduct"},
                                           SpecialCase{"PlaneLevelThree", Type::Plane, CarId::Plane, 3, "Tap to fire"}),
                         CaseName{});

}  // namespace
