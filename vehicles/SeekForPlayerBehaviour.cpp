/*
 * Steers a car into the player's lane after a wait, as long as its PoliceBehaviour is in the
 * KeepDistance state and no pause is running. Awake looks up the two sibling components, while
 * FixedUpdate finds the player by tag and searches again whenever the handle is empty.
 */
#include "vehicles/SeekForPlayerBehaviour.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/PlayerKinematics.h"
#include "vehicles/PoliceBehaviour.h"

#include "engine/scene/World.h"

void SeekForPlayerBehaviour::Awake() {
    if (auto* car = GetComponent<OpponentKinematics>()) {
        opponentK = car->HandleAs<OpponentKinematics>();
    }
    if (auto* behaviour = GetComponent<PoliceBehaviour>()) {
        police = behaviour->HandleAs<PoliceBehaviour>();
    }
    random = engine::RandomStream("SeekForPlayerBehaviour." + GetObject().Name());
}

void SeekForPlayerBehaviour::FixedUpdate() {
    if (playerKin.Get() == nullptr) {
        if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            if (auto* car = player->GetComponent<PlayerKinematics>()) {
                playerKin = car->HandleAs<PlayerKinematics>();
            }
        }
    }
    const PlayerKinematics* player = playerKin.Get();
    OpponentKinematics* car = opponentK.Get();
    const PoliceBehaviour* behaviour = police.Get();
    if (player == nullptr || car == nullptr || behaviour == nullptr) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    // The pause runs down in every state, and the timer must fall below zero before steering
    // resumes.
    if (deactivateTimer >= 0.0f) {
        deactivateTimer -= dt;
    }
    if (behaviour->State() != PoliceBehaviour::EnemyState::KeepDistance || deactivateTimer >= 0.0f) {
        return;
    }
    // Each step in the shared lane draws a fresh delay, so the countdown starts from a full 2 to 4
    // seconds, by default, when the lanes part.
    if (car->CurrentLane() == player->CurrentLane()) {
        changeLaneTimer = random.Range(minChangeLaneTimer, maxChangeLaneTimer);
        return;
    }
    changeLaneTimer -= dt;
    if (changeLaneTimer < 0.0f) {
        // The old lane has to be saved before the current one is overwritten.
        car->SetPreviousLane(car->CurrentLane());
        car->SetCurrentLane(player->CurrentLane());
    }
}
