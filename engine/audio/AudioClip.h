#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// A named, immutable piece of sound: mono float PCM at 44100 Hz. Clips are shared (std::shared_ptr<const
// AudioClip>) between the clip library, the audio sources that name them and the mixer's voices, and their
// identity matters: a sound manager tells music from effects by comparing clip pointers. A clip may be
// synthesised on first use: its samples are made, once, by whichever thread reads them first.
namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    using Synthesis = std::function<std::vector<float>()>;

    AudioClip(std::string name, std::vector<float> samples);
    /// Synthesised by `synthesis` (a pure function) when its samples are first read; safe from any thread.
    AudioClip(std::string name, Synthesis synthesis);

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] std::span<const float> Samples() const {
        Synthesise();
        return samples;
    }
    [[nodiscard]] std::size_t FrameCount() const { return Samples().size(); }
    /// Seconds at the normal playback rate.
    [[nodiscard]] float Length() const;
    /// Makes the samples now if they are still to be made.
    void Synthesise() const {
        if (pending && !pending->done.load(std::memory_order_acquire)) {
            SynthesiseOnce();
        }
    }
    [[nodiscard]] bool IsSynthesised() const { return !pending || pending->done.load(std::memory_order_acquire); }

private:
    struct Pending {
        std::mutex mutex;
        std::atomic<bool> done{false};
        Synthesis synthesis;
    };
    void SynthesiseOnce() const;

    std::string name;
    mutable std::vector<float> samples;  // written once, under the pending mutex, before `done`
    std::unique_ptr<Pending> pending;
};

}  // namespace engine
