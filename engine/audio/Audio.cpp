/*
 * Ties each audio source and each point sound to a voice in the backend's mixer and turns its
 * distance to the current listener into that voice's gain. Sources and listeners register
 * themselves through the Add and Remove methods; PlayAtPoint records its own voices. OnDraw drives
 * the frame: it drops dead listeners, lets UpdateSources set all gains, then advances the backend.
 * Voice ids belong to one mixer, so UseBackend has to move or discard every recorded id when the
 * backend changes.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/platform/Log.h"
#include "engine/audio/SdlAudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

Audio::Audio(World& world) : world(world), backend(std::make_unique<HeadlessAudioBackend>()) {
    // Each tracked source or point sound holds a voice, and the mixer has at most this many: a source
    // first played mid-race finds its place.
    sources.reserve(AudioMixer::kDefaultMaxVoices);
    pointVoices.reserve(AudioMixer::kDefaultMaxVoices);
}

Audio::~Audio() = default;

// A second call returns early once a device is in use, leaving that device and its voices
// untouched.
void Audio::UseDeviceOutput() {
    if (!backend->IsHeadless()) {
        return;
    }
    std::unique_ptr<AudioBackend> device = SdlAudioBackend::Create();
    if (device->IsHeadless()) {
        return;  // no sound device: keep the voices where they are
    }
    UseBackend(std::move(device));
}

// Both mixers must be alive while the voices move, so the old backend is replaced only in the last
// statement; `from` dangles after it.
void Audio::UseBackend(std::unique_ptr<AudioBackend> replacement) {
    if (!replacement) {
        return;
    }
    AudioMixer& from = backend->Mixer();
    AudioMixer& to = replacement->Mixer();
    to.SetMasterVolume(from.MasterVolume());
    for (TrackedSource& tracked : sources) {
        if (AudioSource* source = tracked.source.Get()) {
            tracked.voice = source->MoveVoice(from, to);
        } else {
            tracked.voice = {};  // its voice goes with the old mixer
        }
    }
    // Drops destroyed sources as well as those whose move gave no voice, so every id left in the
    // list belongs to the new mixer.
    std::erase_if(sources, [](const TrackedSource& t) { return !t.voice.IsSet(); });
    // An id is just a slot and a generation, so an old one kept here could match an unrelated
    // voice of the new mixer.
    pointVoices.clear();
    backend = std::move(replacement);
}

ClipLibrary& Audio::Clips() {
    if (!clips) {
        clips = std::make_unique<ClipLibrary>();
    }
    return *clips;
}

// Walks the handles in registration order, so disabling the first listener hands over to the next
// usable one. Handles of destroyed listeners are skipped here and removed in OnDraw.
AudioListener* Audio::Listener() const {
    for (const Handle<AudioListener>& handle : listeners) {
        AudioListener* listener = handle.Get();
        if (listener != nullptr && listener->IsActiveAndEnabled()) {
            return listener;
        }
    }
    return nullptr;
}

std::optional<Vector3> Audio::ListenerPosition() const {
    const AudioListener* listener = Listener();
    if (listener == nullptr) {
        return std::nullopt;
    }
    return listener->GetTransform().Position();
}

// With distances 1 and 500, a sound 125.75 away gets (500 - 125.75) / 499 = 0.75.
float Audio::GainAt(Vector3 position, float minDistance, float maxDistance) const {
    const std::optional<Vector3> listener = ListenerPosition();
    if (!listener) {
        return 0.0f;
    }
    return AudioMixer::LinearRollOff(Vector3::Distance(position, *listener), minDistance, maxDistance);
}

// Takes the listener position as an argument so that UpdateSources looks it up once for all
// sources. The missing listener is tested before the 2D case; the other order would keep 2D
// sources audible without one.
float Audio::Gain(const AudioSource& source, std::optional<Vector3> listener) {
    if (!listener) {
        return 0.0f;
    }
    if (!source.IsSpatial()) {
        return 1.0f;
    }
    const float distance = Vector3::Distance(source.GetTransform().Position(), *listener);
    return AudioMixer::LinearRollOff(distance, source.MinDistance(), source.MaxDistance());
}

float Audio::GainFor(const AudioSource& source) const { return Gain(source, ListenerPosition()); }

// The gain is worked out before the voice starts, so its first mix already has the right level;
// UpdateSources refreshes it from then on. When the mixer gives no voice, nothing is recorded and
// the unset id is returned.
AudioMixer::VoiceId Audio::PlayAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume) {
    const float gain = GainAt(position, kPointMinDistance, kPointMaxDistance);
    const AudioMixer::VoiceId voice = Mixer().PlayOneShot(std::move(clip), volume, gain);
    if (voice.IsSet()) {
        pointVoices.push_back({voice, position});
    }
    return voice;
}

// Keeps one entry per source: adding a known source again only swaps the recorded voice. The mixer
// is not told about the voice that was replaced.
void Audio::AddSource(AudioSource& source, AudioMixer::VoiceId voice) {
    const Handle<AudioSource> handle(&source);
    for (TrackedSource& tracked : sources) {
        if (tracked.source == handle) {
            tracked.voice = voice;
            return;
        }
    }
    sources.push_back({handle, voice});
}

// Ends the tracking only; the voice itself is not destroyed here.
void Audio::RemoveSource(const AudioSource& source) {
    const Handle<AudioSource> handle(&source);
    std::erase_if(sources, [&](const TrackedSource& t) { return t.source == handle; });
}

// A repeated add keeps the listener's original place, and with it its priority in Listener.
void Audio::AddListener(AudioListener& listener) {
    const Handle<AudioListener> handle(&listener);
    if (std::find(listeners.begin(), listeners.end(), handle) == listeners.end()) {
        listeners.push_back(handle);
    }
}

void Audio::RemoveListener(const AudioListener& listener) {
    const Handle<AudioListener> handle(&listener);
    std::erase(listeners, handle);
}

void Audio::UpdateSources(std::optional<Vector3> listener) {
    AudioMixer& mixer = Mixer();
    bool anyPlaying = false;
    // The index moves on only when an entry stays, because erasing shifts the next one into the
    // current place.
    for (std::size_t i = 0; i < sources.size();) {
        AudioSource* source = sources[i].source.Get();
        if (source == nullptr) {
            mixer.DestroyVoice(sources[i].voice);  // destroyed before it woke, so it could not free it itself
            sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if ((!source->Enabled() || !source->GetObject().ActiveInHierarchy()) && source->IsPlaying()) {
            source->Stop();  // deactivated before it woke: no disable hook stopped it
        }
        // Set for silent sources too, so one that starts before the next update begins with a
        // recent gain.
        mixer.SetGain(sources[i].voice, Gain(*source, listener));
        anyPlaying = anyPlaying || mixer.IsPlaying(sources[i].voice);
        ++i;
    }
    // A one-shot's id turns invalid as soon as it ends, so what remains here is still sounding or
    // paused, which the notice below relies on.
    std::erase_if(pointVoices, [&](const PointVoice& p) { return !mixer.IsValid(p.voice); });
    for (const PointVoice& point : pointVoices) {
        const float gain =
            listener ? AudioMixer::LinearRollOff(Vector3::Distance(point.position, *listener), kPointMinDistance,
                                                 kPointMaxDistance)
                     : 0.0f;
        mixer.SetGain(point.voice, gain);
    }
    if (listener) {
        warnedNoListener = false;
    } else if ((anyPlaying || !pointVoices.empty()) && !warnedNoListener) {
        Log::Info("Audio", "sounds are playing but no audio listener is enabled; nothing is heard");
        warnedNoListener = true;  // once until a listener comes back
    }
}

// The order matters: gains are set before the backend advances, so a backend that mixes in Update
// uses this frame's positions.
void Audio::OnDraw() {
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [](const Handle<AudioListener>& h) { return !h.Alive(); }),
                    listeners.end());
    UpdateSources(ListenerPosition());
    backend->Update(world.GetTime().UnscaledDeltaTime());
}

}  // namespace engine
