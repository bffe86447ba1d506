#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <memory>
#include <vector>

// The audio backend without a device. Update moves the voices on by the frames a frame's real time is
// worth without mixing them, so voices start, loop and end as they would with sound and the game sees the
// same playing states; tests call Render instead to get the samples.
namespace engine {

class HeadlessAudioBackend final : public AudioBackend {
public:
    /// Update advances at most this much per call: a long stall (a debugger stop) is not caught up.
    static constexpr double kMaxUpdateSeconds = 1.0;

    explicit HeadlessAudioBackend(std::size_t maxVoices = AudioMixer::kDefaultMaxVoices);

    [[nodiscard]] AudioMixer& Mixer() override { return *mixer; }
    [[nodiscard]] bool IsHeadless() const override { return true; }
    /// A negative or non-finite step is ignored; fractions of a frame carry over to the next call.
    void Update(double realDeltaSeconds) override;

    /// Mixes the next `frames` frames: interleaved stereo, 2 x frames floats.
    [[nodiscard]] std::vector<float> Render(std::size_t frames);

private:
    static constexpr std::size_t kChunkFrames = 1024;

    std::unique_ptr<AudioMixer> mixer;
    double pendingFrames = 0.0;
};

}  // namespace engine
