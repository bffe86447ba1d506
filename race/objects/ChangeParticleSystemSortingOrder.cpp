/*
 * Start passes NewSortingOrder on once; an object without a particle system is left alone.
 */
#include "race/objects/ChangeParticleSystemSortingOrder.h"

#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"

void ChangeParticleSystemSortingOrder::Start() {
    if (auto* system = GetComponent<engine::ParticleSystem>()) {
        system->SetSortingOrder(NewSortingOrder);
    }
}
