#pragma once

#include "faces/GameDataTypes.h"

#include <cstdint>
#include <string_view>

namespace faces {

// The analytics events (KorvaneOmniataManager, services/analytics) as the layers below the services send
// them. Absent, every event is dropped.
class IKorvaneOmniataManager {
public:
    using FaceInterface = IKorvaneOmniataManager;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneOmniataManager() = default;

    // Events ("vl_virtual_purchase", "vl_level", "vl_run", ...).
    virtual void TrackVirtualPurchase(std::string_view /*productId*/, gamedata::CurrencyType /*currency*/,
                                      std::string_view /*total*/, std::string_view /*kind*/) {}
    virtual void TrackLevelUp() {}
    /// Also ends the analytics run clock.
    virtual void OnRunFinished(std::int32_t /*coinsWon*/, float /*distance*/, std::string_view /*carName*/,
                               std::int32_t /*slipstreams*/, std::int32_t /*maxCombo*/, std::int32_t /*hits*/,
                               std::int32_t /*boostersAtStart*/) {}
    virtual void TrackMissionCompleted(std::string_view /*missionId*/, std::int32_t /*goal*/, std::int32_t /*reached*/,
                                       bool /*completed*/, std::int32_t /*runsWithMission*/,
                                       std::string_view /*popupType*/) {}
    virtual void TrackSaveMe(bool /*clicked*/, std::string_view /*type*/, std::int32_t /*counter*/,
                             float /*timePassed*/, float /*timeRemaining*/) {}
    virtual void TrackSkipMissionPopup(std::string_view /*missionId*/, std::int32_t /*goal*/,
                                       std::string_view /*button*/) {}
    virtual void TrackSpinGame(std::string_view /*prizeId*/, std::int32_t /*quantity*/) {}
    virtual void TrackDailyBonus(std::int32_t /*day*/, std::string_view /*streakType*/, std::int32_t /*streakDays*/) {}
    virtual void TrackFacebookShare(std::string_view /*shareType*/) {}
    /// A tutorial step's number (the tutorial's step type).
    virtual void TrackTutorialStepFinished(std::int32_t /*step*/) {}
};

}  // namespace faces
