#pragma once

#include "engine/audio/AudioMixer.h"

// The audio device behind the mixer, chosen at start-up: SdlAudioBackend on a machine with sound, otherwise
// (and in tests) HeadlessAudioBackend, which keeps the same voice state and advances it with the frame loop.
// The backend owns its mixer; the game reaches voices only through Mixer().
namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    [[nodiscard]] virtual AudioMixer& Mixer() = 0;
    /// True when nothing is heard (no device).
    [[nodiscard]] virtual bool IsHeadless() const = 0;
    /// Once per frame with the real time that passed. A device that pulls samples on its own ignores it.
    virtual void Update(double realDeltaSeconds) = 0;
};

}  // namespace engine
