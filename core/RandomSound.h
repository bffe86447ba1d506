#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <memory>
#include <vector>

// Plays one clip picked at random from a list when its object wakes (a crash, a horn), through an audio source
// it adds to its own object and through the SoundsManager, so the sound switches and the pause apply.
class RandomSound final : public engine::Component {
public:
    // Scene settings.
    std::vector<std::shared_ptr<const engine::AudioClip>> soundClips;  // the candidates; at least one
    bool playOnAwake = true;
    float volume = 15.0f;  // given to the source as it is, which holds it to 1
    float minDistance = 5.0f;   // heard at full volume up to here
    float maxDistance = 25.0f;  // silent from here on

    void Awake() override;

    /// The source added when the object woke; empty before.
    [[nodiscard]] engine::AudioSource* SoundSource() const { return soundSource.Get(); }

private:
    engine::Handle<engine::AudioSource> soundSource;
};
