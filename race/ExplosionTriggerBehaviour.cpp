/*
 * Logs a line when a collider whose own object is tagged "Player" enters the trigger.
 */
#include "race/ExplosionTriggerBehaviour.h"

#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Object.h"

void ExplosionTriggerBehaviour::OnTriggerEnter(engine::Collider& other) {
    if (other.GetObject().CompareTag("Player")) {
        engine::Log::Info("ExplosionTriggerBehaviour", "*** ASSET COLLISION ***");
    }
}
