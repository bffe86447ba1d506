/*
 * Runs the base wake, keeps the object across loads, then takes androidAppToken.
 */
#include "services/platform/KorvaneAdjustManager.h"

#include "engine/scene/Object.h"

void KorvaneAdjustManager::Awake() {
    Manager<KorvaneAdjustManager>::Awake();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    Initialize();
}
