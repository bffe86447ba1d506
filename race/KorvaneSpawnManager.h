#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Messages.h"
#include "engine/Object.h"

#include <array>
#include <cstdint>
#include <vector>

// The spawner of the road's objects, on the object tagged "GameplayManagers". This build places only the
// countdown's checkpoints: one every checkpointDistance metres of the car's run, 200 m ahead of the car,
// from a small ring of checkpoint objects made from the scene's template and reused (a gate off the road is
// parked far below it); traffic, bonuses, trucks and pursuers come with the full spawner, which keeps these
// names.
class KorvaneSpawnManager final : public engine::Component {
public:
    static constexpr float kPlacementAhead = 200.0f;
    static constexpr std::size_t kCheckpointRing = 2;

    KorvaneSpawnManager() = default;
    /// Copies the scene settings; the copy makes its own checkpoint objects.
    KorvaneSpawnManager(const KorvaneSpawnManager& other)
        : engine::Component(other),
          checkpointTemplate(other.checkpointTemplate),
          checkpointDistance(other.checkpointDistance),
          turboTrafficMultiplier(other.turboTrafficMultiplier) {}

    // Scene settings.
    engine::Handle<engine::Object> checkpointTemplate;
    std::int32_t checkpointDistance = 1000;  // replaced by the game data's when the component wakes; -1: none
    float turboTrafficMultiplier = 1.0f;     // the traffic step's factor; nearly 0 during a turbo
    std::vector<engine::Handle<engine::Object>> opponents;  // placed and not yet despawned

    /// The gates on the road, nearest first placed.
    [[nodiscard]] std::vector<const engine::Object*> PlacedCheckpoints() const;
    /// The run distance at which the next checkpoint is placed; -1 before the first.
    [[nodiscard]] float NextCheckpointPosition() const { return nextCheckpointPosition; }
    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& ActiveOpponents() const { return opponents; }

    // Messages.
    void OnGameover();
    void OnStartGame();
    void OnChangeVehicleSpawnData() {}
    void SaveDistancesForSpecialCar(float /*z*/) {}
    void RestoreDistancesForSpecialCar(float /*z*/) {}
    void OnTankActivated(bool /*active*/) {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnGameover", &KorvaneSpawnManager::OnGameover>,
        engine::Answer<"OnStartGame", &KorvaneSpawnManager::OnStartGame>,
        engine::Answer<"OnChangeVehicleSpawnData", &KorvaneSpawnManager::OnChangeVehicleSpawnData>,
        engine::Answer<"SaveDistancesForSpecialCar", &KorvaneSpawnManager::SaveDistancesForSpecialCar>,
        engine::Answer<"RestoreDistancesForSpecialCar", &KorvaneSpawnManager::RestoreDistancesForSpecialCar>,
        engine::Answer<"OnTankActivated", &KorvaneSpawnManager::OnTankActivated>>{};

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void PlaceCheckpoint(float carZ);
    void DespawnBehind(float carZ);

    float checkpointDue = -1.0f;  // the checkpoint rule's next due distance
    float nextCheckpointPosition = -1.0f;
    std::array<engine::Handle<engine::Object>, kCheckpointRing> checkpoints{};
    std::size_t nextRingSlot = 0;
};
