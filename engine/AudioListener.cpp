/*
 * Registers the listener with the Audio service on Awake and takes it out on destruction if that
 * service still exists.
 */
#include "engine/AudioListener.h"

#include "engine/Audio.h"
#include "engine/World.h"

namespace engine {

void AudioListener::Awake() { GetObject().GetWorld().Service<Audio>().AddListener(*this); }

void AudioListener::OnDestroy() {
    if (Audio* audio = GetObject().GetWorld().FindService<Audio>()) {
        audio->RemoveListener(*this);
    }
}

}  // namespace engine
