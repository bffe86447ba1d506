#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessAudioBackend::HeadlessAudioBackend(std::size_t maxVoices)
    : mixer(std::make_unique<AudioMixer>(maxVoices)), scratch(kChunkFrames * AudioMixer::kChannels) {}

void HeadlessAudioBackend::Update(double realDeltaSeconds) {
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds <= 0.0) {
        return;
    }
    pendingFrames += std::min(realDeltaSeconds, kMaxUpdateSeconds) * AudioMixer::kSampleRate;
    auto frames = static_cast<std::size_t>(pendingFrames);
    pendingFrames -= static_cast<double>(frames);
    while (frames > 0) {
        const std::size_t chunk = std::min(frames, kChunkFrames);
        mixer->Mix(std::span<float>(scratch).first(chunk * AudioMixer::kChannels));
        frames -= chunk;
    }
}

std::vector<float> HeadlessAudioBackend::Render(std::size_t frames) {
    std::vector<float> out(frames * AudioMixer::kChannels);
    mixer->Mix(out);
    return out;
}

}  // namespace engine
