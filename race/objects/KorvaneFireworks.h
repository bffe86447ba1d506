#pragma once

#include "core/Manager.h"
#include "faces/IKorvaneFireworks.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine
class KorvaneInterfaceSounds;

// The celebration of the reward screens: bursts of fireworks over a screen's placeholders, three at a time
// a fraction of a second apart, each burst a copy of the fireworks template at one placeholder. A
// singleton manager reached through Instance; the progression below reaches it through its face.
class KorvaneFireworks final : public Manager<KorvaneFireworks>, public faces::IKorvaneFireworks {
public:
    KorvaneFireworks() = default;
    KorvaneFireworks(const KorvaneFireworks& other) : Manager<KorvaneFireworks>(other), fireworksTemplate(other.fireworksTemplate) {}
    ~KorvaneFireworks() override;

    // Scene settings.
    engine::Handle<engine::Object> fireworksTemplate;

    [[nodiscard]] static KorvaneFireworks* Instance() { return Get(); }

    /// Bursts at `count` distinct placeholders (the children of `placeholders`), drawn at random; a count
    /// beyond the placeholders bursts at every one.
    void StartFireworksEffect(int count, engine::Transform& placeholders) override;
    void ClearFireworks() override;
    /// One copy of the template per placeholder, replacing the copies of an earlier start.
    void InitFireworks(engine::Transform& placeholders);
    void UpdateFireworks();

    void Awake() override;
    void Start() override;
    void Update() override { UpdateFireworks(); }
    void OnDestroy() override;

    [[nodiscard]] int WaitingCount() const { return static_cast<int>(fireworksToPlay.size()); }
    [[nodiscard]] int FireworksCount() const { return static_cast<int>(fireworks.size()); }
    [[nodiscard]] float FireworksTimer() const { return fireworksTimer; }

private:
    void DestroyCopies();

    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;
    std::vector<engine::Vector3> fireworksPlaceHolders;
    std::vector<engine::Handle<engine::ParticleSystem>> fireworks;
    std::vector<engine::Handle<engine::ParticleSystem>> fireworksToPlay;
    std::vector<engine::Handle<engine::Object>> copies;
    float fireworksTimer = -1.0f;
    int fireworksPlaceHoldersCount = 0;
    engine::RandomStream random{"KorvaneFireworks"};
};
