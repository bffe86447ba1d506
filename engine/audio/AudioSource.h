#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"
#include "engine/math/Vector3.h"

#include <memory>

// A sound player on a scene object: a clip with volume, pitch, loop and mute, played, paused and stopped by
// the game through one mixer voice of the world's Audio device. A 3D source fades linearly from full at
// minDistance to silence at maxDistance from the listener, measured from where its object is each frame; a
// 2D source ignores distance. It stops when its object is deactivated or it is disabled, and its voice is
// freed when it is destroyed. Playback runs on real time, so a time scale of 0 does not pause it.
namespace engine {

class AudioSource final : public Component {
public:
    static constexpr float kDefaultMinDistance = 1.0f;
    static constexpr float kDefaultMaxDistance = 500.0f;

    AudioSource() = default;
    /// A copy takes the settings, never the voice: it starts stopped (or plays on awake).
    AudioSource(const AudioSource& other);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Settings.
    /// Stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const { return settings.clip; }
    /// Clamped to 0..1; NaN reads as 0.
    void SetVolume(float volume);
    [[nodiscard]] float Volume() const { return settings.volume; }
    /// The playback rate, clamped to 0..AudioMixer::kMaxPitch; NaN reads as 0.
    void SetPitch(float pitch);
    [[nodiscard]] float Pitch() const { return settings.pitch; }
    void SetLoop(bool loop);
    [[nodiscard]] bool Loop() const { return settings.loop; }
    /// A muted source goes on playing silently.
    void SetMute(bool mute);
    [[nodiscard]] bool Mute() const { return settings.mute; }
    /// Plays the clip each time the source is enabled on an active object.
    void SetPlayOnAwake(bool playOnAwake) { settings.playOnAwake = playOnAwake; }
    [[nodiscard]] bool PlayOnAwake() const { return settings.playOnAwake; }
    /// 3D sources are attenuated by their distance from the listener; new sources are 2D.
    void SetSpatial(bool spatial) { settings.spatial = spatial; }
    [[nodiscard]] bool IsSpatial() const { return settings.spatial; }
    /// Negative or NaN distances are stored as 0.
    void SetMinDistance(float distance);
    [[nodiscard]] float MinDistance() const { return settings.minDistance; }
    void SetMaxDistance(float distance);
    [[nodiscard]] float MaxDistance() const { return settings.maxDistance; }

    // Playback.
    /// Starts the clip from the start, continues a paused source where it stopped, and restarts a playing one.
    /// Refused (with a warning) while the source is disabled or its object inactive; nothing without a clip.
    void Play();
    /// Holds a playing source where it is.
    void Pause();
    /// Continues a paused source; does nothing otherwise.
    void UnPause();
    /// Stops and rewinds.
    void Stop();
    /// True while playing, muted or not; false when paused, stopped or at the end of a clip that does not loop.
    [[nodiscard]] bool IsPlaying() const;
    /// Playback position in seconds.
    [[nodiscard]] float Time() const;
    /// Clamped to the clip's length.
    void SetTime(float seconds);

    /// Plays the clip once at a world position, through the current world's Audio device, as a 3D sound with
    /// the default roll-off; the voice frees itself when the clip ends.
    static void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume = 1.0f);

    // For the Audio device.
    [[nodiscard]] AudioMixer::VoiceId Voice() const { return voice; }
    /// Recreates the voice on another mixer with the same clip, settings, position and state.
    AudioMixer::VoiceId MoveVoice(AudioMixer& from, AudioMixer& to);

private:
    struct Settings {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        float minDistance = kDefaultMinDistance;
        float maxDistance = kDefaultMaxDistance;
        bool loop = false;
        bool mute = false;
        bool playOnAwake = true;
        bool spatial = false;
    };

    /// The mixer holding this source's voice, or null when it has none (the device is never created here).
    [[nodiscard]] AudioMixer* VoiceMixer() const;
    /// Creates the voice on first need; null when the mixer has no voice left.
    AudioMixer* EnsureVoice();
    void ApplySettings(AudioMixer& mixer) const;

    Settings settings;
    AudioMixer::VoiceId voice;
    bool paused = false;  // the mixer does not tell paused from stopped
};

}  // namespace engine
