/*
 * Registers the listener with the world's Audio on Awake and, if that service is found, removes it
 * on destruction.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/scene/World.h"

namespace engine {

void AudioListener::Awake() { GetObject().GetWorld().Service<Audio>().AddListener(*this); }

void AudioListener::OnDestroy() {
    if (Audio* audio = GetObject().GetWorld().FindService<Audio>()) {
        audio->RemoveListener(*this);
    }
}

}  // namespace engine
