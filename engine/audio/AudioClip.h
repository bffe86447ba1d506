#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// A named, immutable piece of sound: mono float PCM at 44100 Hz. Clips are shared (std::shared_ptr<const
// AudioClip>) between the clip library, the audio sources that name them and the mixer's voices, and their
// identity matters: a sound manager tells music from effects by comparing clip pointers.
namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples);

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] std::span<const float> Samples() const { return samples; }
    [[nodiscard]] std::size_t FrameCount() const { return samples.size(); }
    /// Seconds at the normal playback rate.
    [[nodiscard]] float Length() const;

private:
    std::string name;
    std::vector<float> samples;
};

}  // namespace engine
