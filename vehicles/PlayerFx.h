#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <array>
#include <vector>

namespace engine {
class ParticleSystem;
class Renderer;
}  // namespace engine
class PlayerKinematics;

// The visual companions of the player's car: it creates the car's effects from their templates at the
// car's placeholder children (turbo flames, draft streams, slipstream, shield, magnet, landing blast, dirt
// dust), switches them on the car's messages, lights the tunnel lights and makes the car blink. It only
// shows state; nothing here feeds back into driving. On each car template.
class PlayerFx final : public engine::Component {
public:
    /// The effects, in the order of their templates and created copies.
    enum Effect : std::size_t {
        TurboExplosion = 0,
        RearTurboBoost,
        FrontTurboBoost,
        RearDraft,
        FrontDraft,
        SlipStream,
        LandExplosion,
        DirtDust,
        Shield,
        BrokenShield,
        MagnetFx,
        kEffectCount,
    };

    PlayerFx() = default;
    /// Copies the template references; the copy creates its own effects when it wakes.
    PlayerFx(const PlayerFx& other);

    // Scene settings.
    engine::Handle<engine::Object> shadow;
    std::array<engine::Handle<engine::Object>, kEffectCount> refs{};  // TurboExplosionRef ... MagnetFxRef
    std::vector<engine::Handle<engine::Object>> blinkingParts;        // objects whose renderers blink

    // Messages.
    void ActivateTurboFx(bool on);
    void ActivateDraftFx(bool on);
    void ActivateSlipstreamFx(bool on);
    void ActivateShieldFx(bool on);
    void ActivateMagnetFx(bool on);
    void ActivateDirtDust(bool on);
    void ActivateBlink(bool forceVisible);
    void OnPlayerLand();
    void OnTurboActive(bool on);
    void OnSlipstreamActive(bool on);
    void OnChangePlayerEffect();
    void OnStartGame();
    void OnActivateLights(bool on);
    void PlayerIsDead() {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"ActivateTurboFx", &PlayerFx::ActivateTurboFx>,
        engine::Answer<"ActivateDraftFx", &PlayerFx::ActivateDraftFx>,
        engine::Answer<"ActivateSlipstreamFx", &PlayerFx::ActivateSlipstreamFx>,
        engine::Answer<"ActivateShieldFx", &PlayerFx::ActivateShieldFx>,
        engine::Answer<"ActivateMagnetFx", &PlayerFx::ActivateMagnetFx>,
        engine::Answer<"ActivateDirtDust", &PlayerFx::ActivateDirtDust>,
        engine::Answer<"ActivateBlink", &PlayerFx::ActivateBlink>,
        engine::Answer<"OnPlayerLand", &PlayerFx::OnPlayerLand>,
        engine::Answer<"OnTurboActive", &PlayerFx::OnTurboActive>,
        engine::Answer<"OnSlipstreamActive", &PlayerFx::OnSlipstreamActive>,
        engine::Answer<"OnChangePlayerEffect", &PlayerFx::OnChangePlayerEffect>,
        engine::Answer<"OnStartGame", &PlayerFx::OnStartGame>,
        engine::Answer<"OnActivateLights", &PlayerFx::OnActivateLights>,
        engine::Answer<"PlayerIsDead", &PlayerFx::PlayerIsDead>>{};

    /// The shield and broken shield are invisible on the special vehicles.
    void SetupShieldSize();
    [[nodiscard]] engine::Object* EffectObject(Effect effect) const { return effects[effect].Get(); }
    [[nodiscard]] bool BlinkingActive() const { return blinkingActive; }
    [[nodiscard]] bool LightsActive() const { return lightsActive; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Switch(Effect effect, bool on);
    void Burst(Effect effect);
    /// Starts or stops every particle system of the effect.
    void PlayParticles(Effect effect, bool play);
    /// Remembers the effect's object and its particle systems (the effects switch often; walking their
    /// hierarchy each time would build a list on every switch).
    void SetEffect(Effect effect, engine::Object& object);
    void CollectBlinkingRenderers();

    std::array<engine::Handle<engine::Object>, kEffectCount> effects{};
    std::array<std::vector<engine::Handle<engine::ParticleSystem>>, kEffectCount> particles{};
    std::vector<engine::Handle<engine::Renderer>> blinkingRenderers;  // of blinkingParts, found once
    bool blinkingRenderersFound = false;
    engine::Handle<engine::Object> playerCar;
    engine::Handle<PlayerKinematics> kinematics;
    std::vector<engine::Handle<engine::Object>> tunnelLights;
    bool lightsActive = false;
    bool blinkingActive = false;
};
