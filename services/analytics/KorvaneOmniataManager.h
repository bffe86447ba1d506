#pragma once

#include "data/GameDataTypes.h"

#include "engine/Component.h"
#include "engine/Handle.h"

#include <cstdint>
#include <string_view>

// The analytics events of the game, a scene component that registers itself as the instance when it wakes.
// Their transport comes with the online services; until then every event is dropped.
class KorvaneOmniataManager final : public engine::Component {
public:
    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneOmniataManager* Instance();

    // Events ("vl_virtual_purchase", "vl_level", "vl_run", ...).
    void TrackVirtualPurchase(std::string_view productId, gamedata::CurrencyType currency, std::string_view total,
                              std::string_view kind);
    void TrackLevelUp();
    /// Also ends the analytics run clock.
    void OnRunFinished(std::int32_t coinsWon, float distance, std::string_view carName, std::int32_t slipstreams,
                       std::int32_t maxCombo, std::int32_t hits, std::int32_t boostersAtStart);
    void TrackMissionCompleted(std::string_view missionId, std::int32_t goal, std::int32_t reached, bool completed,
                               std::int32_t runsWithMission, std::string_view popupType);
    void TrackSaveMe(bool clicked, std::string_view type, std::int32_t counter, float timePassed,
                     float timeRemaining);
    void TrackSkipMissionPopup(std::string_view missionId, std::int32_t goal, std::string_view button);
    void TrackSpinGame(std::string_view prizeId, std::int32_t quantity);
    void TrackDailyBonus(std::int32_t day, std::string_view streakType, std::int32_t streakDays);
    void TrackFacebookShare(std::string_view shareType);
    /// A tutorial step's number (the tutorial's step type).
    void TrackTutorialStepFinished(std::int32_t step);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};
