#pragma once

#include "race/detail/GameplayScoring.h"

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>

class KorvaneGameplay;

// The run's distance, distance score and slipstream combo, and the distance to the next checkpoint, kept
// for the in-race display, the continue offer and the results page. A scene component on the object of
// the root of the shared screen elements, kept across scene loads; everyone reaches it through Instance().
// The race controller steps it every frame (its arithmetic is the controller's GameplayScoring).
class UISharedData final : public engine::Component {
public:
    UISharedData() = default;
    UISharedData(const UISharedData& other) = default;

    /// The shared data that woke last and still exists, or null.
    [[nodiscard]] static UISharedData* Instance() { return instance.Get(); }

    // Scene settings.
    std::int32_t maxSlipstreamMultiplier = 10;  // the combo cap
    std::int32_t scoreForMeter = 10;            // score per world metre at combo 1

    // Readings.
    [[nodiscard]] std::int32_t InterfaceDistance() const { return run.interfaceDistance; }
    [[nodiscard]] std::int32_t InterfaceDistanceScore() const { return run.interfaceDistanceScore; }
    [[nodiscard]] std::int32_t ScoreDistanceMultiplier() const { return scoreDistanceMultiplier; }
    [[nodiscard]] std::int32_t WrongDirectionMultiplier() const { return wrongDirectionMultiplier; }
    [[nodiscard]] std::int32_t MaxCheckpointDistance() const { return maxCheckpointDistance; }
    void SetMaxCheckpointDistance(std::int32_t value) { maxCheckpointDistance = value; }
    [[nodiscard]] std::int32_t CheckpointDistance() const { return run.checkpointDistance; }
    [[nodiscard]] std::int32_t BaseCheckPointDistance() const { return baseCheckpointDistance; }
    [[nodiscard]] gamedata::CurrencyType CurrentCurrency() const { return currentCurrency; }
    void SetCurrentCurrency(gamedata::CurrencyType currency) { currentCurrency = currency; }
    [[nodiscard]] std::int32_t LastGarageLocationIndex() const { return lastGarageLocationIndex; }
    [[nodiscard]] std::int32_t MaxComboIndex() const { return maxSlipstreamMultiplier; }

    // The run.
    /// A fresh run: distance and score 0, checkpoints from the spawner's spacing.
    void OnRestartRace();
    void IncCheckpointDistance() { maxCheckpointDistance += baseCheckpointDistance; }
    /// Each frame, from the race controller after every object's frame step.
    void UpdateSharedData();
    /// A completed slipstream: the combo grows (up to the cap) and pays its coins.
    void IncreaseScoreMultiplier();
    void ResetScoreMultiplier();
    void IncreaseWrongDirectionMultiplier() { wrongDirectionMultiplier = 2; }
    void ResetWrongDirectionMultiplier() { wrongDirectionMultiplier = 1; }
    void AddScore(std::int32_t amount) { run.interfaceDistanceScore += amount; }
    /// The coins the run's combo steps have paid so far (before the run's money multiplier).
    [[nodiscard]] std::int32_t ComboCoinsPaid() const { return comboCoinsPaid; }
    /// Only on the garage page.
    void OnNewGarageLocationChosen(std::int32_t index);

    void Awake() override;
    void OnDestroy() override;

private:
    void FindReferences();
    [[nodiscard]] KorvaneGameplay* Gameplay();

    static inline engine::Handle<UISharedData> instance;

    race::detail::GameplayScoring::Distance run;
    std::int32_t comboCoinsPaid = 0;
    std::int32_t scoreDistanceMultiplier = 0;
    std::int32_t wrongDirectionMultiplier = 1;
    std::int32_t baseCheckpointDistance = 0;
    std::int32_t maxCheckpointDistance = 0;
    engine::Handle<engine::Object> playerKinematics;  // the car's object
    engine::Handle<KorvaneGameplay> gameplayManager;
    gamedata::CurrencyType currentCurrency = gamedata::CurrencyType::FirstCurrency;
    std::int32_t lastGarageLocationIndex = 0;
};
