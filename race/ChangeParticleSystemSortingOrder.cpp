/*
 * Gives the particle system on its own object, if any, the configured sorting order.
 */
#include "race/ChangeParticleSystemSortingOrder.h"

#include "engine/Object.h"
#include "engine/ParticleSystem.h"

void ChangeParticleSystemSortingOrder::Start() {
    if (auto* system = GetComponent<engine::ParticleSystem>()) {
        system->SetSortingOrder(NewSortingOrder);
    }
}
