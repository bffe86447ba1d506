/*
 * Mixes a fixed set of voices into interleaved stereo while another thread may change them. The
 * setters and queries find a voice by id and touch it under the mutex. A mix copies the playing
 * voices under the lock, renders the copies without it, then locks again to store the new
 * positions. Two things keep that gap sound: a voice's version tells whether it was moved or
 * replaced meanwhile, and clips dropped during a mix wait in `retired` until it has finished.
 * Advance takes the same path without output, so voices progress and end alike when nothing is
 * heard.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace engine {
namespace {

// NaN becomes the lower bound, since std::clamp would pass it through and it would spread into the
// mixed output. A volume of 1.7 becomes 1, and NaN becomes 0.
float ClampSetting(float value, float lo, float hi) { return std::isnan(value) ? lo : std::clamp(value, lo, hi); }

}  // namespace

// Both vectors get their full size here and are not resized later, so a mix has room for every
// voice without allocating, and the voice count can be read without the lock.
AudioMixer::AudioMixer(std::size_t maxVoices) : voices(maxVoices), mixVoices(maxVoices) {}

AudioMixer::~AudioMixer() = default;

bool AudioMixer::IsLive(const Voice& voice) const {
    // A one-shot that has ended is gone for its caller at once; its slot is reclaimed on the next allocation.
    return voice.inUse && !(voice.oneShot && voice.state == State::Stopped);
}

// Expects the caller to hold the mutex, and the pointer is good only while it is held. The
// generation must match as well as the slot, so an id kept from an earlier use of the slot finds
// nothing.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    if (id.index >= voices.size()) {
        return nullptr;
    }
    Voice& voice = voices[id.index];
    return IsLive(voice) && voice.generation == id.generation ? &voice : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

// Hands over a clip that a voice lets go of. Callers declare `released` before their lock, so the
// last reference to a clip, and its sample memory, is dropped after the mutex is unlocked.
void AudioMixer::RetireLocked(std::shared_ptr<const AudioClip> clip, Released& released) {
    if (!clip) {
        return;
    }
    if (mixing) {
        retired.emplace_back(mixCount, std::move(clip));  // the running mix may still read its samples
    } else {
        released.push_back(std::move(clip));
    }
}

// Example: a clip retired while mix 7 runs is stored with 7. When that mix ends, mixCount becomes
// 8, so the clip can go even if mix 8 is already running, because that one never saw it.
void AudioMixer::CollectRetiredLocked(Released& released) {
    if (retired.empty()) {
        return;
    }
    // An entry is safe once the mix that was running when it was retired has finished.
    auto safe = [&](const auto& entry) { return !mixing || entry.first < mixCount; };
    for (auto& entry : retired) {
        if (safe(entry)) {
            released.push_back(std::move(entry.second));
        }
    }
    // Null clips are never retired, so a null entry here is one that was just moved out.
    std::erase_if(retired, [](const auto& entry) { return entry.second == nullptr; });
}

// Resets the slot but carries both counters on, each raised by one: the new generation makes old
// ids stale, and the new version stops a running mix from writing its position into the slot's
// next user.
void AudioMixer::FreeLocked(Voice& voice, Released& released) {
    RetireLocked(std::move(voice.clip), released);
    const std::uint32_t generation = voice.generation + 1;
    const std::uint32_t version = voice.version + 1;
    voice = Voice{};
    voice.generation = generation;
    voice.version = version;
}

// Gives the lowest free slot and frees ended one-shots it passes on the way. When every slot holds
// a live voice the returned id is unset.
AudioMixer::VoiceId AudioMixer::AllocateLocked(Released& released) {
    CollectRetiredLocked(released);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        Voice& voice = voices[i];
        if (voice.inUse && !IsLive(voice)) {
            FreeLocked(voice, released);
        }
        if (!voice.inUse) {
            voice.inUse = true;
            return {static_cast<std::uint32_t>(i), voice.generation};
        }
    }
    return {};
}

AudioMixer::VoiceId AudioMixer::CreateVoice() {
    Released released;
    VoiceId id;
    {
        std::lock_guard lock(mutex);
        id = AllocateLocked(released);
    }
    if (!id.IsSet()) {
        Log::Warning("AudioMixer", "all " + std::to_string(voices.size()) + " voices are in use; no voice created");
    }
    return id;
}

// Ignores an id that is stale or unset, so destroying a voice twice does no harm.
void AudioMixer::DestroyVoice(VoiceId id) {
    Released released;
    std::lock_guard lock(mutex);
    if (Voice* voice = Find(id)) {
        FreeLocked(*voice, released);
    }
}

bool AudioMixer::IsValid(VoiceId id) const {
    std::lock_guard lock(mutex);
    return Find(id) != nullptr;
}

AudioMixer::VoiceId AudioMixer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float gain) {
    // FrameCount synthesises a pending clip, so this happens before the lock that a mix would have
    // to wait for.
    if (!clip || clip->FrameCount() == 0) {
        return {};
    }
    Released released;
    VoiceId id;
    {
        std::lock_guard lock(mutex);
        id = AllocateLocked(released);
        if (id.IsSet()) {
            Voice& voice = voices[id.index];
            voice.clip = std::move(clip);
            voice.volume = ClampSetting(volume, 0.0f, 1.0f);
            voice.gain = ClampSetting(gain, 0.0f, 1.0f);
            voice.oneShot = true;
            voice.state = State::Playing;
        }
    }
    if (!id.IsSet()) {
        Log::Warning("AudioMixer", "all " + std::to_string(voices.size()) + " voices are in use; one-shot skipped");
    }
    return id;
}

// Counts stopped and paused voices too; of the slots in use, only ended one-shots are left out.
std::size_t AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex);
    const auto live = std::count_if(voices.begin(), voices.end(), [&](const Voice& v) { return IsLive(v); });
    return static_cast<std::size_t>(live);
}

void AudioMixer::SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    if (clip) {
        clip->Synthesise();  // a clip still to be made is made here, not under the lock the device's mix takes
    }
    Released released;
    std::lock_guard lock(mutex);
    CollectRetiredLocked(released);
    if (Voice* voice = Find(id)) {
        // The clip's old samples may still be in use by a running mix, so the clip goes through
        // RetireLocked. The raised version then keeps that mix from storing a position that
        // belonged to the old clip.
        RetireLocked(std::exchange(voice->clip, std::move(clip)), released);
        voice->state = State::Stopped;
        voice->position = 0.0;
        ++voice->version;
    }
}

// Like the other getters, answers a neutral value for a dead id: null here, 0 or false elsewhere.
std::shared_ptr<const AudioClip> AudioMixer::Clip(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr ? voice->clip : nullptr;
}

// Needs no new version, as a mix works on its own copy and never writes settings back; a change
// made during a mix is heard from the next one.
void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Find(id)) {
        voice->volume = ClampSetting(volume, 0.0f, 1.0f);
    }
}

float AudioMixer::Volume(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr ? voice->volume : 0.0f;
}

void AudioMixer::SetGain(VoiceId id, float gain) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Find(id)) {
        voice->gain = ClampSetting(gain, 0.0f, 1.0f);
    }
}

float AudioMixer::Gain(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr ? voice->gain : 0.0f;
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Find(id)) {
        voice->pitch = ClampSetting(pitch, 0.0f, kMaxPitch);
    }
}

float AudioMixer::Pitch(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr ? voice->pitch : 0.0f;
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Find(id)) {
        voice->loop = loop;
    }
}

bool AudioMixer::Loop(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr && voice->loop;
}

void AudioMixer::SetMute(VoiceId id, bool mute) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Find(id)) {
        voice->mute = mute;
    }
}

bool AudioMixer::Mute(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr && voice->mute;
}

// Restarts a playing voice from the beginning and resumes a paused one where it stood. A stopped
// voice starts at 0, or at the place SetTime gave it after the stop. The FrameCount call makes no
// samples under the lock, because SetClip and PlayOneShot have already made them.
void AudioMixer::Play(VoiceId id) {
    std::lock_guard lock(mutex);
    Voice* voice = Find(id);
    if (voice == nullptr || !voice->clip || voice->clip->FrameCount() == 0) {
        return;
    }
    if (voice->state == State::Playing) {
        voice->position = 0.0;
        ++voice->version;
    }
    voice->state = State::Playing;
}

void AudioMixer::Pause(VoiceId id) {
    std::lock_guard lock(mutex);
    Voice* voice = Find(id);
    if (voice != nullptr && voice->state == State::Playing) {
        // The position is not the main thread's to change here, so a running mix may still store its own.
        voice->state = State::Paused;
    }
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Find(id)) {
        voice->state = State::Stopped;  // a one-shot is freed by this too
        voice->position = 0.0;
        // Without the new version, a mix in progress would put its own position back over the
        // rewind.
        ++voice->version;
    }
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr && voice->state == State::Playing;
}

// The position is stored only when a mix finishes, so during one this still answers where the
// voice stood before it.
float AudioMixer::Time(VoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Find(id);
    return voice != nullptr ? static_cast<float>(voice->position / kSampleRate) : 0.0f;
}

void AudioMixer::SetTime(VoiceId id, float seconds) {
    std::lock_guard lock(mutex);
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return;
    }
    const double frames = voice->clip ? static_cast<double>(voice->clip->FrameCount()) : 0.0;
    const double position = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds) * kSampleRate;
    // The exact end is allowed: a playing voice set there stops in the next mix, or wraps to the
    // start when it loops. Without a clip every time becomes 0.
    voice->position = std::clamp(position, 0.0, frames);
    ++voice->version;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex);
    masterVolume = ClampSetting(volume, 0.0f, 1.0f);
}

float AudioMixer::MasterVolume() const {
    std::lock_guard lock(mutex);
    return masterVolume;
}

// Falls in a straight line from 1 at the minimum to 0 at the maximum: with 1 and 500, a distance
// of 250.5 gives 249.5 / 499 = 0.5.
float AudioMixer::LinearRollOff(float distance, float minDistance, float maxDistance) {
    if (std::isnan(distance) || std::isnan(minDistance) || std::isnan(maxDistance)) {
        return 0.0f;
    }
    if (distance <= minDistance) {
        return 1.0f;
    }
    if (distance >= maxDistance) {
        return 0.0f;  // also every distance past a maximum at or below the minimum: no division by zero
    }
    return (maxDistance - distance) / (maxDistance - minDistance);
}

void AudioMixer::Mix(std::span<float> out) noexcept {
    // Render adds to the buffer, so it must start at zero; samples beyond the last whole frame
    // stay silent.
    std::fill(out.begin(), out.end(), 0.0f);
    MixOrAdvance(out, out.size() / kChannels);
}

void AudioMixer::Advance(std::size_t frames) noexcept { MixOrAdvance({}, frames); }

// Calls must not overlap, because mixVoices and the `mixing` flag serve one mix at a time.
void AudioMixer::MixOrAdvance(std::span<float> out, std::size_t frames) noexcept {
    const std::span<float> stereo = out.first(std::min(out.size(), frames * kChannels));

    std::size_t count = 0;
    float master = 1.0f;
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < voices.size(); ++i) {
            const Voice& voice = voices[i];
            if (!voice.inUse || voice.state != State::Playing || !voice.clip || voice.clip->FrameCount() == 0) {
                continue;
            }
            // Copies a raw sample pointer without sharing ownership of the clip. It stays valid
            // because `mixing` is set under this same lock, so a clip dropped from now on is
            // retired. A muted voice is copied with amplitude 0 and so keeps moving.
            mixVoices[count++] = MixVoice{voice.clip->Samples().data(),
                                          voice.clip->FrameCount(),
                                          voice.position,
                                          voice.mute ? 0.0f : voice.volume * voice.gain,
                                          voice.pitch,
                                          static_cast<std::uint32_t>(i),
                                          voice.version,
                                          voice.loop,
                                          false};
        }
        master = masterVolume;
        mixing = true;
    }

    for (std::size_t k = 0; k < count; ++k) {
        Render(mixVoices[k], stereo, frames);
    }

    {
        std::lock_guard lock(mutex);
        for (std::size_t k = 0; k < count; ++k) {
            const MixVoice& mixed = mixVoices[k];
            Voice& voice = voices[mixed.index];
            if (voice.version != mixed.version) {
                continue;  // moved, rewound, given a new clip or freed meanwhile: the main thread's word stands
            }
            voice.position = mixed.position;
            if (mixed.ended) {
                voice.state = State::Stopped;
                voice.position = 0.0;
            }
        }
        // Both change under one lock, so a clip retired next sees either the running mix or its
        // end, with the count to match.
        mixing = false;
        ++mixCount;
    }

    for (float& sample : stereo) {
        // Clamped after the master volume, so a loud sum can still fit: two voices at 0.8 add up
        // to 1.6, and a master of 0.5 brings that to 0.8 without clipping.
        sample = std::clamp(sample * master, -1.0f, 1.0f);
    }
}

// Adds one voice to the output and moves its position by `pitch` clip frames per output frame, so
// a pitch of 2 reads the clip twice as fast. Works only on the copy and so needs no lock.
void AudioMixer::Render(MixVoice& voice, std::span<float> out, std::size_t frames) {
    if (voice.pitch <= 0.0f) {
        return;  // held in place, silent
    }
    const double length = static_cast<double>(voice.frames);
    // Without an output the position moves by the very same steps, so a voice nobody hears ends when it
    // would have been heard ending.
    const bool silent = out.empty();
    double position = voice.position;
    for (std::size_t f = 0; f < frames; ++f) {
        if (position >= length) {
            if (!voice.loop) {
                break;
            }
            // A remainder rather than one subtraction, as a single step can pass a short clip more
            // than once: position 7.5 in a clip of 3 frames becomes 1.5.
            position = std::fmod(position, length);
        }
        if (silent) {
            position += voice.pitch;
            continue;
        }
        const auto i = static_cast<std::size_t>(position);
        // Blends the two neighbouring samples: position 2.25 gives three quarters of sample 2 and
        // one quarter of sample 3.
        const float frac = static_cast<float>(position - static_cast<double>(i));
        const float s0 = voice.samples[i];
        // The last frame of a looping clip blends towards the first, which avoids a step at the
        // seam; without a loop it holds its own value.
        const float s1 = i + 1 < voice.frames ? voice.samples[i + 1] : (voice.loop ? voice.samples[0] : s0);
        const float sample = (s0 + (s1 - s0) * frac) * voice.amplitude;
        out[f * kChannels] += sample;
        out[f * kChannels + 1] += sample;
        position += voice.pitch;
    }
    if (position >= length) {
        if (voice.loop) {
            position = std::fmod(position, length);
        } else {
            voice.ended = true;  // stops as its last frame is heard, not one buffer later
        }
    }
    voice.position = position;
}

}  // namespace engine
