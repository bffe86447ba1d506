/*
 * Builds a spatial, non-looping audio source on its own object at wake-up and, when playOnAwake is
 * set, has the sounds manager play one randomly picked clip on it. The source is configured and
 * its handle stored before any early return, so it exists even when nothing plays.
 */
#include "core/RandomSound.h"

#include "core/SoundsManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/math/Random.h"

void RandomSound::Awake() {
    engine::AudioSource& source = GetObject().AddComponent<engine::AudioSource>();
    // Keeps the source from starting on its own, past the manager.
    source.SetPlayOnAwake(false);
    source.SetClip(soundClips.empty() ? nullptr : soundClips.front());
    source.SetLoop(false);
    source.SetVolume(volume);
    source.SetSpatial(true);
    source.SetMinDistance(minDistance);
    source.SetMaxDistance(maxDistance);
    soundSource = source.HandleAs<engine::AudioSource>();

    if (!playOnAwake) {
        return;
    }
    if (soundClips.empty()) {
        engine::Log::Warning("RandomSound", "no clips on \"" + GetObject().Name() + "\"; nothing played");
        return;
    }
    SoundsManager* manager = SoundsManager::Instance();
    if (manager == nullptr) {
        // Without the switchboard the player's sound switch could not be honoured, so nothing plays.
        engine::Log::Warning("RandomSound", "no sounds manager; \"" + GetObject().Name() + "\" plays nothing");
        return;
    }
    const int count = static_cast<int>(soundClips.size());
    // Replaces the first clip set above; count is at least 1 here.
    source.SetClip(soundClips[static_cast<std::size_t>(engine::Random::Range(0, count))]);
    manager->PlaySource(source, false);
}
