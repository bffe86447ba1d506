#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The audio backend on a real output device: SDL2's default device, float32 stereo at 44100 Hz, whose
// thread pulls samples from the mixer. Only SDL's audio subsystem is started here, never video.
namespace engine {

class SdlAudioBackend final : public AudioBackend {
public:
    /// The device backend, or, when SDL finds no audio device, a HeadlessAudioBackend after one info line:
    /// the game then runs silent and never fails for want of sound.
    [[nodiscard]] static std::unique_ptr<AudioBackend> Create(std::size_t maxVoices = AudioMixer::kDefaultMaxVoices);

    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    [[nodiscard]] AudioMixer& Mixer() override { return *mixer; }
    [[nodiscard]] bool IsHeadless() const override { return false; }
    void Update(double) override {}

private:
    SdlAudioBackend(std::unique_ptr<AudioMixer> mixer, std::uint32_t device);
    static void Callback(void* userdata, std::uint8_t* stream, int length);

    std::unique_ptr<AudioMixer> mixer;  // read by the device thread until the device is closed
    std::uint32_t device;               // SDL_AudioDeviceID
};

}  // namespace engine
