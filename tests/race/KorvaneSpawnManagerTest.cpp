/*
 * Moves a fake car along the run and checks when checkpoint gates appear, where they stand and
 * when the next is due. Run distance decides the moment, while the car's z decides the place.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/CheckpointTrigger.h"

#include "engine/BoxCollider.h"
#include "engine/Transform.h"

namespace {

class KorvaneSpawnManagerTest : public RaceTestWorld {
protected:
    KorvaneSpawnManagerTest() {
        engine::Object& gate = world.CreateObject("CheckpointTemplate");
        gate.AddComponent<engine::BoxCollider>(engine::Vector3{20.0f, 8.0f, 2.0f}).SetIsTrigger(true);
        gate.AddComponent<CheckpointTrigger>();
        // The template stays inactive, and the spawner holds a handle to it before a test calls
        // Start.
        gate.SetActive(false);
        spawner->checkpointTemplate = gate.GetHandle();
        spawner->checkpointDistance = 1500;
    }
    /// Steps the race with the car at a run distance (and the matching z).
    void DriveTo(float metres) {
        fakeCar->distance = metres;
        // The 20 metre offset separates z from run distance, so a gate placed by the wrong one
        // would show.
        car->GetTransform().SetPosition({0.0f, 0.0f, metres + 20.0f});
        world.Step(0.02);
    }
    [[nodiscard]] std::vector<float> GatesAt() const {
        std::vector<float> z;
        for (const engine::Object* gate : spawner->PlacedCheckpoints()) {
            z.push_back(gate->GetTransform().Position().z);
        }
        return z;
    }
};

TEST_F(KorvaneSpawnManagerTest, CheckpointsComeEveryCheckpointDistanceAheadOfTheCar) {
    spawner->Start();
    gameplay->OnInitGameplayTime();
    gameplay->RaceStarted();
    DriveTo(0.0f);
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 1300.0f) << "placed 200 m ahead of where it lies";
    DriveTo(1299.0f);
    EXPECT_TRUE(GatesAt().empty());
    DriveTo(1300.0f);
    ASSERT_EQ(GatesAt().size(), 1u);
    // The car is at z 1320 and the gate goes 200 ahead, to 1520. The next is due one spacing
    // later: 1300 + 1500 = 2800.
    EXPECT_FLOAT_EQ(GatesAt().front(), 1520.0f);
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 2800.0f);
    DriveTo(2800.0f);  // the first gate is behind the car by now and gone
    ASSERT_EQ(GatesAt().size(), 1u);
    EXPECT_FLOAT_EQ(GatesAt().front(), 3020.0f);
}

TEST_F(KorvaneSpawnManagerTest, NoCheckpointDistanceMeansNoCheckpoints) {
    // Replaces the fixture's 1500 before Start. The drives reach 4500 metres, far enough for
    // several gates at that spacing.
    spawner->checkpointDistance = -1;
    spawner->Start();
    gameplay->OnInitGameplayTime();
    gameplay->RaceStarted();
    for (float d = 0.0f; d < 5000.0f; d += 500.0f) {
        DriveTo(d);
    }
    EXPECT_TRUE(GatesAt().empty());
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), -1.0f);
    EXPECT_FALSE(gameplay->CheckpointCheck());
    EXPECT_EQ(shared->CheckpointDistance(), 0);
}

}  // namespace
