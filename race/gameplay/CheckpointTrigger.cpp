/*
 * Turns contacts with the player's car into one checkpoint event per pass: a flag raised on entry
 * swallows further entries until a player collider leaves or the component is enabled again.
 */
#include "race/gameplay/CheckpointTrigger.h"

#include "data/KorvaneAchievements.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"

bool CheckpointTrigger::IsPlayer(const engine::Collider& other) {
    if (other.GetObject().CompareTag("Player")) {
        return true;
    }
    // A part of the car may carry the collider without the tag, so the body it is attached to is
    // asked as well; a collider with neither is not the player.
    const engine::Rigidbody* body = other.AttachedRigidbody();
    return body != nullptr && body->GetObject().CompareTag("Player");
}

void CheckpointTrigger::OnTriggerEnter(engine::Collider& other) {
    if (entered || !IsPlayer(other)) {
        return;
    }
    entered = true;
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::CHECKPOINT_EASY, 1.0f);
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::CHECKPOINT_HARD, 1.0f);
    }
    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
}

void CheckpointTrigger::OnTriggerExit(engine::Collider& other) {
    if (IsPlayer(other)) {
        entered = false;
    }
}
