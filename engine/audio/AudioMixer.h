#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

// Mixes playing voices into interleaved float stereo at 44100 Hz for an audio device. Voices are created,
// changed and destroyed on the main thread; Mix runs on the device's thread (the main thread when headless).
// Each side holds the lock only to copy voice state, never while mixing, and Mix never allocates; a clip
// replaced while a mix reads it is kept alive until that mix is over. Owned by its AudioBackend.
//
// Playback rules: Stop rewinds; Play starts a stopped voice from its position (the start, unless SetTime
// moved it), continues a paused one where it stopped and restarts a playing one from the start. A voice
// that is not looping stops and rewinds when its clip ends. Volume, gain and the master volume are clamped
// to 0..1; pitch is the playback rate, clamped to 0..3, and a pitch of 0 holds the voice silent where it
// is. A NaN setting reads as the low end of its range. Mono clips play on both channels equally.
namespace engine {

class AudioMixer {
public:
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

    /// Names one voice; it reads as invalid once the voice is destroyed or, for a one-shot, has ended.
    struct VoiceId {
        std::uint32_t index = kNoIndex;
        std::uint32_t generation = 0;

        [[nodiscard]] constexpr bool IsSet() const { return index != kNoIndex; }
        constexpr bool operator==(const VoiceId&) const = default;
    };

    static constexpr int kChannels = 2;
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr float kMaxPitch = 3.0f;
    static constexpr std::size_t kDefaultMaxVoices = 256;

    explicit AudioMixer(std::size_t maxVoices = kDefaultMaxVoices);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Voices (main thread). Calls with an invalid id do nothing and read as defaults.
    /// A stopped voice with no clip, volume 1, gain 1, pitch 1; unset (with a warning) when all are in use.
    VoiceId CreateVoice();
    void DestroyVoice(VoiceId id);
    [[nodiscard]] bool IsValid(VoiceId id) const;
    /// Plays the clip once on a voice of its own that frees itself when it ends or is stopped.
    VoiceId PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, float gain = 1.0f);
    /// Number of valid voices.
    [[nodiscard]] std::size_t VoiceCount() const;

    /// Stops the voice and rewinds it.
    void SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip);
    [[nodiscard]] std::shared_ptr<const AudioClip> Clip(VoiceId id) const;
    void SetVolume(VoiceId id, float volume);
    [[nodiscard]] float Volume(VoiceId id) const;
    /// The distance attenuation the caller computed (see LinearRollOff); multiplies the volume.
    void SetGain(VoiceId id, float gain);
    [[nodiscard]] float Gain(VoiceId id) const;
    void SetPitch(VoiceId id, float pitch);
    [[nodiscard]] float Pitch(VoiceId id) const;
    void SetLoop(VoiceId id, bool loop);
    [[nodiscard]] bool Loop(VoiceId id) const;
    /// A muted voice renders silence but keeps playing and moving on.
    void SetMute(VoiceId id, bool mute);
    [[nodiscard]] bool Mute(VoiceId id) const;

    /// Does nothing without a clip or with an empty one.
    void Play(VoiceId id);
    void Pause(VoiceId id);
    void Stop(VoiceId id);
    /// True while playing (muted or not); false when paused, stopped or ended.
    [[nodiscard]] bool IsPlaying(VoiceId id) const;
    /// Playback position in seconds of the clip.
    [[nodiscard]] float Time(VoiceId id) const;
    /// Clamped to the clip's length; a position at the end of a clip that does not loop ends it on the next mix.
    void SetTime(VoiceId id, float seconds);

    void SetMasterVolume(float volume);
    [[nodiscard]] float MasterVolume() const;

    /// Gain of a sound heard from `distance`: 1 up to minDistance, 0 from maxDistance on, linear between.
    [[nodiscard]] static float LinearRollOff(float distance, float minDistance, float maxDistance);

    // The device side.
    /// Fills interleaved stereo (out.size() / 2 frames) with the sum of the playing voices. No allocation.
    void Mix(std::span<float> out) noexcept;
    /// Moves the playing voices on by `frames` frames exactly as Mix would, without reading a sample: the
    /// clock of a mixer nobody hears (voices end and loop on time). No allocation.
    void Advance(std::size_t frames) noexcept;

private:
    enum class State { Stopped = 0, Playing = 1, Paused = 2 };

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in clip frames
        float volume = 1.0f;
        float gain = 1.0f;
        float pitch = 1.0f;
        std::uint32_t generation = 0;
        std::uint32_t version = 0;  // bumped when the main thread moves the position or swaps the clip
        State state = State::Stopped;
        bool inUse = false;
        bool loop = false;
        bool mute = false;
        bool oneShot = false;
    };

    // What Mix copies from a voice, so it can mix without the lock.
    struct MixVoice {
        const float* samples = nullptr;
        std::size_t frames = 0;
        double position = 0.0;
        float amplitude = 0.0f;
        float pitch = 0.0f;
        std::uint32_t index = 0;
        std::uint32_t version = 0;
        bool loop = false;
        bool ended = false;
    };

    // Clips let go of under the lock, released once it is open again (their samples may be freed then).
    // The few a call lets go of are held in place, so setting a clip allocates nothing.
    class Released {
    public:
        void push_back(std::shared_ptr<const AudioClip> clip) {
            if (count < held.size()) {
                held[count++] = std::move(clip);
            } else {
                more.push_back(std::move(clip));
            }
        }

    private:
        std::array<std::shared_ptr<const AudioClip>, 4> held;
        std::size_t count = 0;
        std::vector<std::shared_ptr<const AudioClip>> more;
    };

    [[nodiscard]] bool IsLive(const Voice& voice) const;
    [[nodiscard]] Voice* Find(VoiceId id);
    [[nodiscard]] const Voice* Find(VoiceId id) const;
    VoiceId AllocateLocked(Released& released);
    void FreeLocked(Voice& voice, Released& released);
    void RetireLocked(std::shared_ptr<const AudioClip> clip, Released& released);
    void CollectRetiredLocked(Released& released);
    /// Mixes into `out`, or with an empty `out` only moves the voices on by `frames`.
    void MixOrAdvance(std::span<float> out, std::size_t frames) noexcept;
    static void Render(MixVoice& voice, std::span<float> out, std::size_t frames);

    mutable std::mutex mutex;
    std::vector<Voice> voices;
    std::vector<MixVoice> mixVoices;  // Mix's own; sized once so mixing never allocates
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const AudioClip>>> retired;  // (mix count when retired, clip)
    float masterVolume = 1.0f;
    std::uint64_t mixCount = 0;
    bool mixing = false;
};

}  // namespace engine
