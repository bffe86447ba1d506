/*
 * Moves a small ring of checkpoint gates along the road instead of creating and destroying them.
 * Awake takes the spacing from the game data and Start makes the gates, parked. Each fixed step
 * first parks the gates the car has passed, then compares the run distance with the due distance
 * and places the next gate. Starting a game and game over both clear the due distance, so the next
 * run counts afresh.
 */
#include "race/KorvaneSpawnManager.h"

#include "race/KorvaneGameplay.h"
#include "race/LevelRoot.h"

#include "data/KorvaneDataLoader.h"
#include "faces/IPlayerKinematics.h"

#include "engine/Transform.h"
#include "engine/World.h"

namespace {

constexpr float kDespawnBehind = 30.0f;
// Where a gate waits while it is not on the road: far under it, out of every view and every trigger. The
// gates stay active, so reusing one costs nothing.
constexpr engine::Vector3 kParked{0.0f, -1000.0f, 0.0f};

// Gates stand at height 0 on the road and at -1000 when parked, so the halfway height tells the
// two apart without a separate flag.
bool IsParked(const engine::Object& gate) { return gate.GetTransform().Position().y < -500.0f; }

}  // namespace

void KorvaneSpawnManager::Awake() {
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        checkpointDistance = data->GetCheckpointDistance();
    }
}

void KorvaneSpawnManager::Start() {
    const engine::Object* original = checkpointTemplate.Get();
    if (original == nullptr) {
        return;
    }
    engine::World& world = GetObject().GetWorld();
    engine::Object* parent = LevelRoot::Instance() != nullptr ? &LevelRoot::Instance()->GetObject() : nullptr;
    for (auto& slot : checkpoints) {
        engine::Object& checkpoint = world.Instantiate(*original, parent);
        // Activated explicitly, so the gates work even if the scene keeps its template inactive.
        checkpoint.SetActive(true);
        checkpoint.GetTransform().SetPosition(kParked);
        slot = checkpoint.GetHandle();
    }
}

void KorvaneSpawnManager::OnStartGame() {
    checkpointDue = -1.0f;
    nextCheckpointPosition = -1.0f;
}

void KorvaneSpawnManager::OnGameover() {
    for (const auto& slot : checkpoints) {
        if (engine::Object* checkpoint = slot.Get()) {
            checkpoint->GetTransform().SetPosition(kParked);
        }
    }
    opponents.clear();
    checkpointDue = -1.0f;
    nextCheckpointPosition = -1.0f;
}

void KorvaneSpawnManager::FixedUpdate() {
    const KorvaneGameplay* gameplay = GetComponent<KorvaneGameplay>();
    const engine::Object* carObject = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
    if (carObject == nullptr) {
        return;
    }
    const faces::IPlayerKinematics& car = gameplay->PlayerKinematics();
    const float carZ = carObject->GetTransform().Position().z;
    // Comes before the checks below, so passed gates are parked even when no new one may be
    // placed.
    DespawnBehind(carZ);
    if (!car.PlayerIsStopping() && !gameplay->Gameplaystarted()) {
        return;
    }
    if (checkpointDistance < 0) {
        return;  // no checkpoints in this game
    }
    const float d = car.Distance();
    if (checkpointDue != -1.0f && d < checkpointDue) {
        return;
    }
    const float step = static_cast<float>(checkpointDistance);
    const bool due = checkpointDue != -1.0f;
    // The first pass only sets the due distance. With a spacing of 1000 and a start at 0 it
    // becomes 800, and the gate placed there, 200 ahead, stands at 1000. Later values add the
    // spacing to the old due distance, not to d, so a step that arrives late at 803 still leaves
    // 1800 as the next one and the error does not build up.
    checkpointDue = due ? checkpointDue + step : d + step - kPlacementAhead;
    nextCheckpointPosition = checkpointDue;
    if (due) {
        PlaceCheckpoint(carZ);
    }
}

void KorvaneSpawnManager::PlaceCheckpoint(float carZ) {
    engine::Object* checkpoint = checkpoints[nextRingSlot].Get();
    // Advances before the null check, so a lost gate costs one placement and the next one uses the
    // other slot.
    nextRingSlot = (nextRingSlot + 1) % checkpoints.size();
    if (checkpoint == nullptr) {
        return;
    }
    checkpoint->GetTransform().SetPosition({0.0f, 0.0f, carZ + kPlacementAhead});
}

void KorvaneSpawnManager::DespawnBehind(float carZ) {
    for (const auto& slot : checkpoints) {
        engine::Object* checkpoint = slot.Get();
        // With the car at z 1000, a gate below z 970 is parked. Parked gates are skipped because
        // they keep no useful z.
        if (checkpoint != nullptr && !IsParked(*checkpoint) &&
            checkpoint->GetTransform().Position().z < carZ - kDespawnBehind) {
            checkpoint->GetTransform().SetPosition(kParked);
        }
    }
}

std::vector<const engine::Object*> KorvaneSpawnManager::PlacedCheckpoints() const {
    std::vector<const engine::Object*> placed;
    for (const auto& slot : checkpoints) {
        if (const engine::Object* checkpoint = slot.Get(); checkpoint != nullptr && !IsParked(*checkpoint)) {
            placed.push_back(checkpoint);
        }
    }
    return placed;
}
