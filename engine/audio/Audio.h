#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/scene/World.h"

#include <memory>
#include <optional>
#include <vector>

// The world's sound device (world.Service<engine::Audio>()): owns the backend with its mixer, the clip
// library and the bookkeeping of audio sources and listeners. Once a frame, after the late updates, it gives
// every source's voice the gain of where its object now stands relative to the first enabled listener, then
// lets the backend advance by the real time the frame took, so sound goes on while the time scale is 0.
// Headless until the application calls UseDeviceOutput. Main thread only.
namespace engine {

class Audio final : public WorldSystem {
public:
    /// Roll-off of the one-shots of AudioSource::PlayClipAtPoint, the same as a new source's.
    static constexpr float kPointMinDistance = 1.0f;
    static constexpr float kPointMaxDistance = 500.0f;

    explicit Audio(World& world);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Output.
    /// Moves to the machine's sound device (stays headless, after one info line, when there is none).
    void UseDeviceOutput();
    /// Replaces the backend. Every source's voice moves over with its clip, settings, position and playing or
    /// paused state, and the master volume is kept; one-shots still sounding are dropped. Null is ignored.
    void UseBackend(std::unique_ptr<AudioBackend> replacement);
    [[nodiscard]] AudioBackend& Backend() { return *backend; }
    [[nodiscard]] AudioMixer& Mixer() { return backend->Mixer(); }
    /// Built on first use: synthesising every known clip takes a moment.
    [[nodiscard]] ClipLibrary& Clips();

    // Listening.
    /// The listener that counts: the first registered one that is enabled on an active object; null if none.
    [[nodiscard]] AudioListener* Listener() const;
    /// Gain of a sound at `position` for the current listener (linear roll-off); 0 without a listener.
    [[nodiscard]] float GainAt(Vector3 position, float minDistance, float maxDistance) const;
    /// The gain the source's voice gets: by distance when it is 3D, 1 when 2D; 0 for both without a listener.
    [[nodiscard]] float GainFor(const AudioSource& source) const;

    /// Plays the clip once from a fixed point; its gain follows the listener until it ends and frees itself.
    AudioMixer::VoiceId PlayAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume);

    // Bookkeeping of the components (AudioSource, AudioListener call these).
    void AddSource(AudioSource& source, AudioMixer::VoiceId voice);
    void RemoveSource(const AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(const AudioListener& listener);

    void OnDraw() override;

private:
    struct TrackedSource {
        Handle<AudioSource> source;
        AudioMixer::VoiceId voice;  // kept here so the voice of a source destroyed unawoken is still freed
    };
    struct PointVoice {
        AudioMixer::VoiceId voice;
        Vector3 position;
    };

    [[nodiscard]] std::optional<Vector3> ListenerPosition() const;
    [[nodiscard]] static float Gain(const AudioSource& source, std::optional<Vector3> listener);
    void UpdateSources(std::optional<Vector3> listener);

    World& world;
    std::unique_ptr<AudioBackend> backend;
    std::unique_ptr<ClipLibrary> clips;
    std::vector<TrackedSource> sources;
    std::vector<PointVoice> pointVoices;
    std::vector<Handle<AudioListener>> listeners;  // registration order: the first enabled one counts
    bool warnedNoListener = false;
};

}  // namespace engine
