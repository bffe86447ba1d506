/*
 * Asks the world to keep this object when another scene loads.
 */
#include "race/AdvRootBehaviour.h"

#include "engine/World.h"

void AdvRootBehaviour::Awake() { GetObject().GetWorld().KeepAcrossLoads(GetObject()); }
