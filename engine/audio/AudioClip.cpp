#include "engine/audio/AudioClip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name(std::move(name)), samples(std::move(samples)) {}

float AudioClip::Length() const {
    return static_cast<float>(static_cast<double>(samples.size()) / kSampleRate);
}

}  // namespace engine
