#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/RandomStream.h"

namespace engine {
class AudioSource;
class Collision;
}  // namespace engine
class VehiclePhysics;

// The sounds of a framework vehicle (beside its VehiclePhysics): the engine by its rpm and throttle, each
// tyre's slide on its surface, leaving the road onto grass, impacts, ricochets and the nitro. Its audio sources
// are made by Init and started through the sound switches.
class VehicleSounds final : public engine::Component {
public:
    enum class Sounds { FR_LEFT = 0, FR_RIGHT = 1, RR_LEFT = 2, RR_RIGHT = 3, ENGINE_1 = 4, ENGINE_2 = 5, NUM_SOUNDS = 6 };

    // One engine sample over an rpm band: it fades in from minRPM to fullGainMinRPM, holds, and fades out
    // from fullGainMaxRPM to maxRPM; its pitch follows the rpm from sampleRPM, where it plays as recorded.
    struct EngineSoundData {
        enum class PowerType { ON = 0, OFF = 1, BOTH = 2 };  // under throttle, off it, or either
        float minRPM = 0.0f;
        float maxRPM = 0.0f;
        float sampleRPM = 0.0f;
        float fullGainMinRPM = 0.0f;
        float fullGainMaxRPM = 0.0f;
        PowerType power = PowerType::BOTH;
        engine::Handle<engine::AudioSource> audioSource;
        float tmpVolume = 0.0f;
    };

    VehicleSounds() = default;
    /// A copy takes the clips and makes its own sources when it starts.
    VehicleSounds(const VehicleSounds& other);

    // Scene settings.
    std::shared_ptr<const engine::AudioClip> engineClip;
    std::shared_ptr<const engine::AudioClip> outOfTrackClip;
    std::vector<std::shared_ptr<const engine::AudioClip>> slideClips;  // by the contact's surface type
    std::vector<std::shared_ptr<const engine::AudioClip>> impactClips;
    std::vector<std::shared_ptr<const engine::AudioClip>> ricochetClips;
    std::shared_ptr<const engine::AudioClip> nitroStartClip;
    std::shared_ptr<const engine::AudioClip> nitroLoopClip;

    // Messages.
    /// A random ricochet, played.
    void Shooted();
    void OnExplosiveObjectCollision() {}
    /// Stops the out-of-track, nitro and tyre loops and mutes the engine.
    void ResetSounds();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"Shooted", &VehicleSounds::Shooted>,
                        engine::Answer<"OnExplosiveObjectCollision", &VehicleSounds::OnExplosiveObjectCollision>,
                        engine::Answer<"ResetSounds", &VehicleSounds::ResetSounds>>{};

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Makes the sources (once): one per wheel on its graphics, and the engine's and the others' on this object.
    void Init();
    /// An impact of that strength (relative speed, m/s) with the clip of that index (clamped to the clips).
    void PlayCollisionSound(float strength, int clipIndex);

    // State, for those who look.
    [[nodiscard]] engine::AudioSource* Source(Sounds which) const;
    [[nodiscard]] engine::AudioSource* OutOfTrackSource() const { return outOfTrackSource.Get(); }
    [[nodiscard]] engine::AudioSource* CollisionSource() const { return collisionSource.Get(); }
    [[nodiscard]] engine::AudioSource* RicochetSource() const { return ricochetSource.Get(); }
    [[nodiscard]] engine::AudioSource* NitroStartSource() const { return nitroStartSource.Get(); }
    [[nodiscard]] engine::AudioSource* NitroLoopSource() const { return nitroLoopSource.Get(); }
    [[nodiscard]] std::vector<EngineSoundData>& EngineSoundDatas() { return engineSoundDatas; }
    [[nodiscard]] float LastCollisionTime() const { return lastCollisionTime; }

    /// The gain of a record at an rpm and throttle, nitro power included (see EngineSoundData).
    [[nodiscard]] static float EngineGain(const EngineSoundData& record, float rpm, float throttle, float nitro);

private:
    engine::AudioSource& MakeSource(engine::Object& on, std::shared_ptr<const engine::AudioClip> clip, bool loop,
                                    float volume, float minDistance, float maxDistance);
    static void Play(engine::AudioSource& source);
    void UpdateEngine(const VehiclePhysics& physics);
    void UpdateWheels(const VehiclePhysics& physics);
    [[nodiscard]] float Now() const;

    engine::Handle<VehiclePhysics> vehiclePhysics;
    std::vector<engine::Handle<engine::AudioSource>> sources;  // one per wheel
    std::vector<EngineSoundData> engineSoundDatas;
    engine::Handle<engine::AudioSource> outOfTrackSource;
    engine::Handle<engine::AudioSource> collisionSource;
    engine::Handle<engine::AudioSource> ricochetSource;
    engine::Handle<engine::AudioSource> nitroStartSource;
    engine::Handle<engine::AudioSource> nitroLoopSource;
    float lastCollisionTime = -1000.0f;
    bool initialized = false;
    bool warnedSampleRpm = false;
    engine::RandomStream random{"VehicleSounds"};
};
