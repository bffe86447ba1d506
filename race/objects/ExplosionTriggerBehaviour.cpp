/*
 * Writes a debug line when a collider whose own object is tagged Player enters, and does nothing
 * else.
 */
#include "race/objects/ExplosionTriggerBehaviour.h"

#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

void ExplosionTriggerBehaviour::OnTriggerEnter(engine::Collider& other) {
    if (other.GetObject().CompareTag("Player")) {
        engine::Log::Debug("ExplosionTriggerBehaviour", "*** ASSET COLLISION ***");
    }
}
