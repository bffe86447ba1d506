/*
 * Runs a show as a set of independent objects. StartFireworksEffect makes one particle object per
 * burst, each with a longer delay than the one before, and lists its handle; the burst's own
 * Update waits out the delay, emits once and destroys the object when its life is spent. The list
 * is shared by the whole program, so clearing or counting covers the bursts of every show, and
 * OnDestroy takes a burst off it.
 */
#include "ui/race/UIFireworks.h"

#include "ui/race/detail/RewardSounds.h"

#include "ui/framework/UITheme.h"

#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/PhysicsLayers.h"
#include "engine/RandomStream.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::vector<engine::Handle<engine::Object>>& Bursts() {
    static std::vector<engine::Handle<engine::Object>> bursts;
    return bursts;
}

// Handles that no longer resolve go along with the given burst, so dead entries don't pile up.
void Forget(const engine::Object& burst) {
    auto& bursts = Bursts();
    std::erase_if(bursts, [&burst](const engine::Handle<engine::Object>& h) {
        const engine::Object* o = h.Get();
        return o == nullptr || o == &burst;
    });
}

engine::RandomStream& Draws() {
    static engine::RandomStream stream("UIFireworks");
    return stream;
}

constexpr std::array<engine::Color, 5> kColours = {
    engine::Color::FromBytes(255, 204, 40), engine::Color::FromBytes(255, 96, 64), engine::Color::FromBytes(90, 200, 255),
    engine::Color::FromBytes(120, 236, 110), engine::Color::FromBytes(255, 130, 220)};

}  // namespace

void UIFireworks::StartFireworksEffect(std::int32_t effects, engine::Object& placeholders) {
    engine::World& world = placeholders.GetWorld();
    const std::size_t spots = std::max<std::size_t>(placeholders.ChildCount(), 1);
    engine::RandomStream& draws = Draws();
    for (std::int32_t i = 0; i < effects; ++i) {
        // Bursts go round the children in order: with three children, five effects land on
        // children 0, 1, 2, 0 and 1.
        engine::Object& spot = placeholders.ChildCount() > 0 ? placeholders.Child(static_cast<std::size_t>(i) % spots)
                                                            : placeholders;
        engine::Object& burst = world.CreateObject("firework", &spot);
        burst.SetLayer(engine::PhysicsLayers::kUI);
        burst.GetTransform().SetLocalPosition({draws.Range(-0.3f, 0.3f), draws.Range(-0.2f, 0.2f), -0.05f});
        engine::ParticleSystemSettings settings;
        settings.duration = 0.08f;
        settings.loop = false;
        settings.playOnAwake = false;
        settings.startLifetime = 0.9f;
        settings.startSpeed = draws.Range(1.6f, 2.6f);
        settings.startSize = 0.07f;
        settings.startColor = kColours[static_cast<std::size_t>(draws.Range(0, static_cast<int>(kColours.size())))];
        // Nothing is emitted over time: the sparks come from the single Emit in Update, and
        // maxParticles has room for just that batch.
        settings.emissionRate = 0.0f;
        settings.gravityModifier = 0.12f;
        settings.maxParticles = kSparks;
        settings.shape = engine::ParticleShape::Sphere;
        settings.shapeRadius = 0.02f;
        auto& sparks = burst.AddComponent<engine::ParticleSystem>(settings);
        sparks.SetSortingLayerID(UITheme::kEffectLayer);
        UIFireworks& fireworks = burst.AddComponent<UIFireworks>();
        // The first burst has no wait, the fourth 3 * 0.12 = 0.36 seconds.
        fireworks.delay = kBurstSpacing * static_cast<float>(i);
        Bursts().push_back(burst.GetHandle());
    }
}

void UIFireworks::ClearFireworks() {
    std::vector<engine::Handle<engine::Object>> bursts;
    // The shared list is emptied first, because OnDestroy leads to Forget, which erases from that
    // list and would upset a loop walking it.
    bursts.swap(Bursts());
    for (const auto& handle : bursts) {
        if (engine::Object* burst = handle.Get()) {
            burst->GetWorld().Destroy(*burst);
        }
    }
}

std::int32_t UIFireworks::ActiveBursts() {
    auto& bursts = Bursts();
    // A burst already marked for destruction may still resolve through its handle, so it is
    // dropped here too and not counted.
    std::erase_if(bursts, [](const engine::Handle<engine::Object>& h) {
        const engine::Object* o = h.Get();
        return o == nullptr || o->IsBeingDestroyed();
    });
    return static_cast<std::int32_t>(bursts.size());
}

void UIFireworks::Update() {
    // The screens' clock: fireworks go off over paused games too.
    const float dt = GetObject().GetWorld().GetTime().UnscaledDeltaTime();
    if (!fired) {
        delay -= dt;
        if (delay > 0.0f) {
            return;
        }
        fired = true;
        if (auto* sparks = GetObject().GetComponent<engine::ParticleSystem>()) {
            sparks->Emit(kSparks);
        }
        uirace::detail::RewardSounds::Fireworks();
    }
    // Life runs only from the firing on, so a burst with a delay of 0.24 seconds ends about 1.64
    // seconds after its start.
    life -= dt;
    if (life <= 0.0f) {
        GetObject().GetWorld().Destroy(GetObject());
    }
}

void UIFireworks::OnDestroy() { Forget(GetObject()); }
