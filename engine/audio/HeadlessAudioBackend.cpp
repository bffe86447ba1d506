#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessAudioBackend::HeadlessAudioBackend(std::size_t maxVoices)
    : mixer(std::make_unique<AudioMixer>(maxVoices)) {}

void HeadlessAudioBackend::Update(double realDeltaSeconds) {
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds <= 0.0) {
        return;
    }
    pendingFrames += std::min(realDeltaSeconds, kMaxUpdateSeconds) * AudioMixer::kSampleRate;
    auto frames = static_cast<std::size_t>(pendingFrames);
    pendingFrames -= static_cast<double>(frames);
    // Nobody hears these frames: the voices move on in the same chunks as a mix, without the mixing.
    while (frames > 0) {
        const std::size_t chunk = std::min(frames, kChunkFrames);
        mixer->Advance(chunk);
        frames -= chunk;
    }
}

std::vector<float> HeadlessAudioBackend::Render(std::size_t frames) {
    std::vector<float> out(frames * AudioMixer::kChannels);
    mixer->Mix(out);
    return out;
}

}  // namespace engine
