#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/math/Vector3.h"

// A pooled short-lived effect (explosion, smoke, sparks, pick-up flash): placed at a transform or a point by
// the pools, it plays its particle system and goes back to its pool, under its kind, once the particles are
// done (their duration and half a second more; two seconds for an effect without particles), or when the
// game is over.
class EffectBehaviour final : public engine::Component {
public:
    // What "Spawn" carries. The transform is borrowed for the delivery of the message only.
    class EffectSpawnParameters {
    public:
        EffectSpawnParameters(engine::Transform* transform, engine::Vector3 offset, bool parentToTransform)
            : spawnTransform(transform), spawnOffset(offset), shouldParentToTransform(parentToTransform) {}

        [[nodiscard]] engine::Transform* SpawnTransform() const { return spawnTransform; }
        [[nodiscard]] engine::Vector3 SpawnOffset() const { return spawnOffset; }
        [[nodiscard]] bool ParentToTransform() const { return shouldParentToTransform; }
        /// Carried along; the effect does not read it.
        [[nodiscard]] engine::Vector3 SpawnPoint() const { return spawnPoint; }
        void SetSpawnPoint(engine::Vector3 point) { spawnPoint = point; }

    private:
        engine::Transform* spawnTransform;
        engine::Vector3 spawnOffset;
        engine::Vector3 spawnPoint{};
        bool shouldParentToTransform;
    };

    static constexpr float kReleaseDelay = 0.5f;        // after the particles' duration
    static constexpr float kNoParticlesLifetime = 2.0f;  // an effect without particles

    // Scene settings.
    KorvaneObjectsPool::ObjectType effectType = KorvaneObjectsPool::ObjectType::None;  // its pool's kind

    // Messages (from the pools, and "OnGameover" from the race).
    void Spawn(const EffectSpawnParameters& parameters);
    void SpawnInPoint(engine::Vector3 point);
    void OnGameover();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Spawn", &EffectBehaviour::Spawn>,
                                                      engine::Answer<"SpawnInPoint", &EffectBehaviour::SpawnInPoint>,
                                                      engine::Answer<"OnGameover", &EffectBehaviour::OnGameover>>{};

    void Awake() override;
    void Update() override;
    /// Taken back early (or deactivated): the pending return is dropped, as a timed sequence would stop.
    void OnDisable() override { releaseAt = -1.0; }

    [[nodiscard]] engine::ParticleSystem* GetParticleSystem() const { return particleSystem.Get(); }
    /// True from a spawn until the effect goes back.
    [[nodiscard]] bool IsReleasePending() const { return releaseAt >= 0.0; }

private:
    /// Plays the particles and sets when the effect goes back.
    void Play();
    void Release();

    engine::Handle<engine::ParticleSystem> particleSystem;
    double releaseAt = -1.0;  // engine (scaled) time at which it goes back; -1: not spawned
};
