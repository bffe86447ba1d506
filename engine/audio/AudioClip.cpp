/*
 * Holds a clip's samples from construction or makes them on first read, with the locked half of
 * the check that Synthesise starts.
 */
#include "engine/audio/AudioClip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name(std::move(name)), samples(std::move(samples)) {}

AudioClip::AudioClip(std::string name, Synthesis synthesis)
    : name(std::move(name)), pending(std::make_unique<Pending>()) {
    pending->synthesis = std::move(synthesis);
}

void AudioClip::SynthesiseOnce() const {
    const std::lock_guard lock(pending->mutex);
    // A thread that waited for the mutex finds the work already done; the lock gives the ordering,
    // so a relaxed load is enough.
    if (pending->done.load(std::memory_order_relaxed)) {
        return;
    }
    if (pending->synthesis) {
        samples = pending->synthesis();
        pending->synthesis = nullptr;
    }
    pending->done.store(true, std::memory_order_release);
}

float AudioClip::Length() const {
    // Synthesises a pending clip through FrameCount; 66150 frames give 1.5 seconds.
    return static_cast<float>(static_cast<double>(FrameCount()) / kSampleRate);
}

}  // namespace engine
