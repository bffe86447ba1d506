/*
 * Reads the player's persistent data once, when the component starts.
 */
#include "content/SavedStateLoader.h"

#include "data/PlayerPersistentData.h"

namespace content {

void SavedStateLoader::Start() { PlayerPersistentData::Instance().Load(); }

}  // namespace content
