#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <vector>

class UITextField;

// The reward fly-ins: small copies of the currency icons pop out where a reward is shown and fly to the
// shared chrome's counters (coins and diamonds to the currency bar, fuel to the fuel gauge, stars to the
// level bar's star); each arrival bumps the counter's number and its icon. Five kinds run at once: coins,
// fuel, stars (experience, counting the run's metres), decoration stars and diamonds. Every kind only
// animates what the saved state was already given. A component of the screen root's
// object, running on the master clock, so a paused game holds it.
class UIExpAnimation final : public engine::Component {
public:
    enum class FloatingObjectsUpdateTypes : std::int32_t { LERP = 0, SLERP = 1, MOVE_TOWARDS = 2 };
    enum class Kind : std::int32_t { Coins = 0, Fuels = 1, Stars = 2, FakeStars = 3, Diamonds = 4 };

    static constexpr std::int32_t POOL_SIZE = 10;
    static constexpr float UPDATE_TIMEOUT = 0.06f;  // seconds between two spawns
    static constexpr float FLOATING_FUELS_SPEED = 12.0f;
    static constexpr float FLOATING_COINS_SPEED = 11.0f;
    static constexpr float FLOATING_STARS_SPEED = 10.0f;
    static constexpr float SPAWN_OFFSET = 0.4f;
    static constexpr float FUELS_ALPHA = 1.0f;
    static constexpr float COINS_ALPHA = 0.7f;
    static constexpr float STARS_ALPHA = 0.8f;
    static constexpr float kCollectDistance = 0.15f;
    static constexpr float kCoinEffectSeconds = 1.0f;
    static constexpr int kFlyingIconLayer = 800;  // above every popup: the icons fly over them

    UIExpAnimation() = default;
    /// Copies the scene settings; the copy finds its references and makes its pools when it is enabled.
    UIExpAnimation(const UIExpAnimation& other);

    // Scene settings.
    FloatingObjectsUpdateTypes FloatingObjectsUpdateType = FloatingObjectsUpdateTypes::LERP;
    engine::Handle<engine::Object> CoinEffect;  // played at the coin counter as each coin arrives

    // Starting. Each start resets its kind and (but for the decoration stars) the delay and spawn timers.
    /// Only animates: the currency bar's number counts up to the coins held now as they arrive. The caller
    /// has credited the coins before the start.
    void StartCoinsAnimation(std::int32_t coinsToAdd, engine::Object* startObject, float coefficient, float delay);
    void StartFuelsAnimation(std::int32_t fuelsToAdd, engine::Object* startObject, float coefficient, float delay);
    /// Stars that count valueToDisplay up on the results page's metres number, while the level bar takes
    /// expToAdd at a matching speed.
    void StartExpAnimation(std::int32_t expToAdd, std::int32_t valueToDisplay, engine::Object* startObject,
                           float coefficient, float delay, bool updateText, bool isMetersAnim);
    void StartExpAnimationFake(std::int32_t starsToDisplay, engine::Object* startObject, float coefficient, float delay);
    /// Only animates: the callers credit the diamonds.
    void StartDiamondsAnimation(std::int32_t diamondsToAdd, engine::Object* startObject, float coefficient,
                                float delay);
    void PauseAnimations() { pauseAnimations = true; }
    void ResumeAnimations() { pauseAnimations = false; }
    /// Cancels metres, coins, fuel and decoration stars (only while one of metres, coins or decoration stars
    /// is running); diamonds fly on.
    void DisableFloatingStuff();

    // Readings.
    [[nodiscard]] std::int32_t Collected(Kind kind) const { return State(kind).collected; }
    [[nodiscard]] std::int32_t ToCollect(Kind kind) const { return State(kind).toCollect; }
    /// Copies of that kind now in flight.
    [[nodiscard]] std::int32_t InFlight(Kind kind) const;
    [[nodiscard]] bool AnimationsPaused() const { return pauseAnimations; }
    [[nodiscard]] bool MetersAnimationEnded() const { return metersAnimationEnded; }

    void OnEnable() override;
    void Update() override;

private:
    struct KindState {
        std::vector<engine::Handle<engine::Object>> pool;  // the copies, hidden while not flying
        engine::Handle<engine::Object> startObject;
        engine::Handle<engine::Object> target;  // the counter's icon, whose animation bumps at each arrival
        std::int32_t collected = 0;
        std::int32_t toCollect = 0;
    };

    [[nodiscard]] KindState& State(Kind kind) { return kinds[static_cast<std::size_t>(kind)]; }
    [[nodiscard]] const KindState& State(Kind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
    void FindReferences();
    void CreatePools();
    void ResetTimers();
    void MoveAndCollect(Kind kind, float dt);
    void OnArrival(Kind kind, float dt);
    void Spawn(Kind kind);
    void SpawnAll();
    [[nodiscard]] engine::Vector3 Step(engine::Vector3 from, engine::Vector3 to, float s) const;
    void PlayTargetAnimation(Kind kind, bool rewindFirst);
    void PlayCoinEffect(engine::Vector3 at);
    engine::Sequence DestroyLater(engine::Handle<engine::Object> effect);

    std::array<KindState, 5> kinds{};
    engine::Handle<UITextField> m_pCoinsText;           // the currency bar's counters
    engine::Handle<UITextField> m_pDiamondsText;
    engine::Handle<UITextField> m_pMetersText;          // the results page's numbers
    engine::Handle<UITextField> m_pCoinsCollectedText;
    std::int32_t m_iOldPlayerCoins = 0;
    std::int32_t m_iOldPlayerDiamonds = 0;
    float m_fUpdateTimer = 0.0f;   // master-clock time of the last spawn
    float m_fGeneralTimer = 0.0f;  // master-clock time of the last start
    float EXP_COEFF = 0.03f;
    float FUELS_COEFF = 1.0f;
    float COINS_COEFF = 0.02f;
    float Delay = 0.4f;
    bool pauseAnimations = false;
    bool metersAnimationEnded = false;
    bool updateTextfield = false;
    bool meterAnim = false;
};
