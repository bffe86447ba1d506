/*
 * Runs the base wake, keeps the object across loads, then takes the vl pair.
 */
#include "services/platform/KorvaneAppsFlyerManager.h"

#include "engine/scene/Object.h"

void KorvaneAppsFlyerManager::Awake() {
    Manager<KorvaneAppsFlyerManager>::Awake();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    Initialize();
}
