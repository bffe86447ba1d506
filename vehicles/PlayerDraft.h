#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KorvaneEnvironment;
class KorvaneGameplay;
class PlayerKinematics;

// The player's car's slipstream: a ray just ahead of the car finds the vehicle it rides behind; each newly
// caught vehicle starts a draft that raises the car's target speed, counts a slipstream, raises the score
// combo and grows the slipstream effect behind the car. A draft ends a fixed time after it began unless
// another vehicle is caught first, so chaining vehicles builds the combo; a crash ends it and resets the
// combo. In the USA the central lane gives a draft of its own. On the player's car templates.
class PlayerDraft final : public engine::Component {
public:
    static constexpr float kRayLength = 10.0f;

    PlayerDraft() = default;
    /// Copies the template's settings; the copy's draft state starts afresh.
    PlayerDraft(const PlayerDraft& other);

    // Settings (from the game data when it has them).
    float draftDuration = 1.2f;
    float forwardDistance = 15.0f;  // read, though the ray reaches 10 m
    std::shared_ptr<const engine::AudioClip> draftSound, draftStartSound;
    float draftDeltaSpeed = 0.0f;    // km/h added to the top speed while drafting
    float draftAcceleration = 0.0f;  // the alternative slipstream mode's acceleration
    float waitForDraftDuration = 0.0f;
    std::array<float, 6> slipstreamFXMultipliers{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 5> horizontalOffsetEU{0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    std::array<float, 5> horizontalOffsetAS{0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    std::array<float, 5> horizontalOffsetNY{0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    std::array<float, 5> horizontalOffsetUS{0.65f, 0.65f, 0.65f, 0.65f, 0.65f};

    // Messages.
    void PalyerHasCollided();
    void ActivateDraftParticles(bool active);
    void StartUSADraftAction();
    void StopUSADraftAction();
    void OnTurboActive(bool on);
    void OnSlipstreamActive(bool on);
    void OnStartRunning();
    void OnStartGame() { ActivateDraftParticles(false); }
    void OnTimeEnded() { ActivateDraftParticles(false); }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"PalyerHasCollided", &PlayerDraft::PalyerHasCollided>,
        engine::Answer<"ActivateDraftParticles", &PlayerDraft::ActivateDraftParticles>,
        engine::Answer<"StartUSADraftAction", &PlayerDraft::StartUSADraftAction>,
        engine::Answer<"StopUSADraftAction", &PlayerDraft::StopUSADraftAction>,
        engine::Answer<"OnTurboActive", &PlayerDraft::OnTurboActive>,
        engine::Answer<"OnSlipstreamActive", &PlayerDraft::OnSlipstreamActive>,
        engine::Answer<"OnStartRunning", &PlayerDraft::OnStartRunning>,
        engine::Answer<"OnStartGame", &PlayerDraft::OnStartGame>,
        engine::Answer<"OnTimeEnded", &PlayerDraft::OnTimeEnded>>{};

    // Readings.
    [[nodiscard]] float DraftTimer() const { return endDraftTimer; }
    [[nodiscard]] bool IsInDraft() const { return isInDraft; }
    [[nodiscard]] bool DraftUSAActive() const { return isInUSADraft; }
    [[nodiscard]] bool SlipstreamFlyierCanBeShown() const { return readyForPlayerFlyier; }
    void SetSlipstreamFlyierCanBeShown(bool value) { readyForPlayerFlyier = value; }
    [[nodiscard]] float currentDeltaSpeedAdvanced() const;
    [[nodiscard]] float currentAccelerationAdvanced() const;
    [[nodiscard]] int CurrentSlipstreamFxLevel() const { return currentSlipsteamFXLevel; }
    [[nodiscard]] const engine::Collider* LastHitCollider() const { return lastHitCollider.Get(); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    struct Effect {
        struct Base {
            float speed = 0.0f;
            float size = 0.0f;
        };
        engine::Handle<engine::Object> object;
        int type = 0;              // 1 to 6
        std::vector<Base> bases;   // each particle system's own start values, before any scaling
        std::vector<engine::Handle<engine::ParticleSystem>> systems;  // found once, beside their bases
    };

    /// Ends a draft: quiet (the combo stays) or not.
    void EndDraft(bool destroyFlyer);
    void BroadcastDraft(const char* message) const;
    void PlayDraftStart();
    // The slipstream effect behind the car.
    void CreateEffects();
    /// The effect's copies under the car and their particle systems listed; placed for the environment
    /// only when asked (the copies are made when the car starts, placed when first shown).
    void BuildEffects(bool placeForEnvironment);
    void GrowSlipstreamEffect();
    void ClearSlipstreamEffect(bool switchOff);
    void ShowEffect(int type, int copies);
    [[nodiscard]] PlayerKinematics* Kinematics() const;
    [[nodiscard]] KorvaneGameplay* Gameplay() const;
    [[nodiscard]] float AdvancedValue(bool deltaSpeed) const;

    engine::Handle<KorvaneEnvironment> environmentManager;
    mutable engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<engine::AudioSource> draftStartSource;
    bool isInDraft = false;
    bool isInUSADraft = false;
    float endDraftTimer = -1.0f;
    engine::Handle<engine::Collider> lastHitCollider;
    std::uint32_t ignoreLayers = 0;
    bool readyForPlayerFlyier = false;
    std::vector<float> draftDeltaSpeedList, draftAccelerationList;
    bool advancedLists = false;
    float waitForDraftTimer = -1.0f;
    int currentSlipsteamFXLevel = -1;
    std::array<Effect, 6> effects{};  // by type - 1, made on first use
    bool effectsCreated = false;
    std::vector<std::size_t> currentFxs;  // indexes into effects
    std::vector<engine::ParticleSystem*> systemsFound;  // kept between look-ups
};
