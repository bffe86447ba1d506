#pragma once

#include "faces/GameDataTypes.h"
#include "faces/IKorvaneOmniataManager.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string_view>

// The analytics events of the game, a scene component that registers itself as the instance (and its face)
// when it wakes. Their transport comes with the online services; until then every event is dropped.
class KorvaneOmniataManager final : public engine::Component, public faces::IKorvaneOmniataManager {
public:
    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneOmniataManager* Instance();

    // Events ("vl_virtual_purchase", "vl_level", "vl_run", ...).
    void TrackVirtualPurchase(std::string_view productId, gamedata::CurrencyType currency, std::string_view total,
                              std::string_view kind) override;
    void TrackLevelUp() override;
    /// Also ends the analytics run clock.
    void OnRunFinished(std::int32_t coinsWon, float distance, std::string_view carName, std::int32_t slipstreams,
                       std::int32_t maxCombo, std::int32_t hits, std::int32_t boostersAtStart) override;
    void TrackMissionCompleted(std::string_view missionId, std::int32_t goal, std::int32_t reached, bool completed,
                               std::int32_t runsWithMission, std::string_view popupType) override;
    void TrackSaveMe(bool clicked, std::string_view type, std::int32_t counter, float timePassed,
                     float timeRemaining) override;
    void TrackSkipMissionPopup(std::string_view missionId, std::int32_t goal, std::string_view button) override;
    void TrackSpinGame(std::string_view prizeId, std::int32_t quantity) override;
    void TrackDailyBonus(std::int32_t day, std::string_view streakType, std::int32_t streakDays) override;
    void TrackFacebookShare(std::string_view shareType) override;
    /// A tutorial step's number (the tutorial's step type).
    void TrackTutorialStepFinished(std::int32_t step) override;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};
