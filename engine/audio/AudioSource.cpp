/*
 * Passes a component's sound settings and playback calls to a mixer voice, created only when Play
 * or SetTime first needs one. The settings struct is the lasting copy: the clip, volume, pitch,
 * loop and mute setters write it first and forward the value if a voice exists, and ApplySettings
 * replays it onto a new voice. Stop keeps the voice for reuse, while OnDestroy and MoveVoice give
 * it up. The paused flag must change together with the mixer's state, because UnPause and
 * MoveVoice decide by it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

float ClampOrLow(float value, float lo, float hi) { return std::isnan(value) ? lo : std::clamp(value, lo, hi); }

float NonNegative(float value) { return std::isnan(value) ? 0.0f : std::max(value, 0.0f); }

}  // namespace

// A shared id would let one source stop or destroy the other's sound, so voice and paused stay at
// their defaults.
AudioSource::AudioSource(const AudioSource& other) : Component(other), settings(other.settings) {}

void AudioSource::OnEnable() {
    if (settings.playOnAwake && settings.clip) {
        Play();
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Audio* audio = GetObject().GetWorld().FindService<Audio>();
    if (audio == nullptr || !voice.IsSet()) {
        return;
    }
    audio->Mixer().DestroyVoice(voice);
    audio->RemoveSource(*this);
    // With the id cleared, a later Stop or IsPlaying finds no mixer and does nothing.
    voice = {};
    paused = false;
}

AudioMixer* AudioSource::VoiceMixer() const {
    if (!voice.IsSet()) {
        return nullptr;
    }
    Audio* audio = GetObject().GetWorld().FindService<Audio>();
    return audio != nullptr ? &audio->Mixer() : nullptr;
}

AudioMixer* AudioSource::EnsureVoice() {
    // A set id can still be stale, so the mixer is asked as well; a stale one is replaced by a
    // fresh voice.
    if (AudioMixer* mixer = VoiceMixer(); mixer != nullptr && mixer->IsValid(voice)) {
        return mixer;
    }
    Audio& audio = GetObject().GetWorld().Service<Audio>();
    AudioMixer& mixer = audio.Mixer();
    voice = mixer.CreateVoice();  // the mixer warns when none is left
    if (!voice.IsSet()) {
        return nullptr;
    }
    ApplySettings(mixer);
    // Set before the caller can start the voice, or a distant 3D source could be mixed at the
    // default gain of 1.
    mixer.SetGain(voice, audio.GainFor(*this));
    audio.AddSource(*this, voice);
    return &mixer;
}

// Gain, position and play state are not covered. Callers restore them after this call, since
// SetClip stops and rewinds the voice.
void AudioSource::ApplySettings(AudioMixer& mixer) const {
    mixer.SetClip(voice, settings.clip);
    mixer.SetVolume(voice, settings.volume);
    mixer.SetPitch(voice, settings.pitch);
    mixer.SetLoop(voice, settings.loop);
    mixer.SetMute(voice, settings.mute);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    settings.clip = std::move(clip);
    // Left true, this would let UnPause start the new clip.
    paused = false;
    if (AudioMixer* mixer = VoiceMixer()) {
        mixer->SetClip(voice, settings.clip);
    }
}

void AudioSource::SetVolume(float volume) {
    // Clamped here too, so Volume() reports the value in effect even without a voice: 1.7 is
    // stored as 1.
    settings.volume = ClampOrLow(volume, 0.0f, 1.0f);
    if (AudioMixer* mixer = VoiceMixer()) {
        mixer->SetVolume(voice, settings.volume);
    }
}

void AudioSource::SetPitch(float pitch) {
    settings.pitch = ClampOrLow(pitch, 0.0f, AudioMixer::kMaxPitch);
    if (AudioMixer* mixer = VoiceMixer()) {
        mixer->SetPitch(voice, settings.pitch);
    }
}

void AudioSource::SetLoop(bool loop) {
    settings.loop = loop;
    if (AudioMixer* mixer = VoiceMixer()) {
        mixer->SetLoop(voice, loop);
    }
}

void AudioSource::SetMute(bool mute) {
    settings.mute = mute;
    if (AudioMixer* mixer = VoiceMixer()) {
        mixer->SetMute(voice, mute);
    }
}

void AudioSource::SetMinDistance(float distance) { settings.minDistance = NonNegative(distance); }

void AudioSource::SetMaxDistance(float distance) { settings.maxDistance = NonNegative(distance); }

void AudioSource::Play() {
    if (!Enabled() || !GetObject().ActiveInHierarchy()) {
        // Checked on the flags rather than on the enable hook, so a source added while its object is being
        // set up (before it wakes) can already be played.
        Log::Warning("AudioSource", "cannot play a disabled audio source on \"" + GetObject().Name() + "\"");
        return;
    }
    if (!settings.clip) {
        return;
    }
    if (AudioMixer* mixer = EnsureVoice()) {
        mixer->Play(voice);
        paused = false;
    }
}

void AudioSource::Pause() {
    AudioMixer* mixer = VoiceMixer();
    // A stopped or ended clip must not be marked paused, or UnPause would start it again.
    if (mixer != nullptr && mixer->IsPlaying(voice)) {
        mixer->Pause(voice);
        paused = true;
    }
}

void AudioSource::UnPause() {
    AudioMixer* mixer = VoiceMixer();
    // The mixer restarts a voice that is already playing, so without the paused check a second
    // UnPause would jump back to the start.
    if (mixer != nullptr && paused) {
        mixer->Play(voice);
        paused = false;
    }
}

void AudioSource::Stop() {
    // OnDisable comes through here, so UnPause cannot revive a source that was disabled while
    // paused.
    paused = false;
    if (AudioMixer* mixer = VoiceMixer()) {
        mixer->Stop(voice);
    }
}

bool AudioSource::IsPlaying() const {
    const AudioMixer* mixer = VoiceMixer();
    return mixer != nullptr && mixer->IsPlaying(voice);
}

float AudioSource::Time() const {
    const AudioMixer* mixer = VoiceMixer();
    return mixer != nullptr ? mixer->Time(voice) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (!settings.clip) {
        return;
    }
    // Creating the voice here keeps a position set before the first Play: SetTime(2) and then Play
    // starts a longer clip two seconds in.
    if (AudioMixer* mixer = EnsureVoice()) {
        mixer->SetTime(voice, seconds);
    }
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume) {
    World* world = World::Current();
    if (world == nullptr) {
        Log::Warning("AudioSource", "no world is running; one-shot dropped");
        return;
    }
    world->Service<Audio>().PlayAtPoint(std::move(clip), position, volume);
}

AudioMixer::VoiceId AudioSource::MoveVoice(AudioMixer& from, AudioMixer& to) {
    if (!voice.IsSet()) {
        return voice;
    }
    // Read everything before DestroyVoice, after which the old id only gives defaults.
    const bool wasPlaying = from.IsPlaying(voice);
    const float time = from.Time(voice);
    const float gain = from.Gain(voice);
    from.DestroyVoice(voice);
    voice = to.CreateVoice();
    if (!voice.IsSet()) {
        paused = false;
        return voice;
    }
    ApplySettings(to);
    to.SetGain(voice, gain);
    to.SetTime(voice, time);  // after the clip, which rewinds
    if (wasPlaying || paused) {
        to.Play(voice);  // a stopped voice starts from the position just set
        if (paused) {
            to.Pause(voice);
        }
    }
    return voice;
}

}  // namespace engine
