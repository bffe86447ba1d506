/*
 * On Awake, hands its own object to the world's keep-across-loads call.
 */
#include "race/objects/AdvRootBehaviour.h"

#include "engine/scene/World.h"

void AdvRootBehaviour::Awake() { GetObject().GetWorld().KeepAcrossLoads(GetObject()); }
