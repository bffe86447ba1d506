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

    // The run clock. From a run's start the events wait and leave after its end ("vl_run").
    virtual void OnRunStarted() {}
    virtual void ResetAndStartTakingRunTime() {}
    virtual void StopTakingRunTime() {}
    /// Ends the run clock, lets the waiting events go and reports the run; the boosters are not reported.
    virtual void OnRunFinished(std::int32_t /*coinsWon*/, std::int32_t /*distance*/, std::string_view /*carName*/,
                               std::int32_t /*slipstreams*/, std::int32_t /*maxCombo*/, std::int32_t /*hits*/,
                               std::int32_t /*boostersAtStart*/) {}

    // The player ("om_user", "vl_info"): sent now while a session has begun, else at the next session begin.
    virtual void RequestTrackUser() {}
    virtual void RequestTrackVlInfo() {}

    // Events ("vl_virtual_purchase", "vl_level", ...).
    virtual void TrackPurchase(std::string_view /*productId*/, std::string_view /*currencyCode*/,
                               float /*expense*/) {}
    virtual void TrackVirtualPurchase(std::string_view /*productId*/, gamedata::CurrencyType /*currency*/,
                                      std::string_view /*total*/, std::string_view /*kind*/) {}
    virtual void TrackVirtualPurchase(std::string_view /*productId*/, gamedata::CurrencyType /*currency*/,
                                      std::string_view /*total*/, std::string_view /*promotionId*/,
                                      std::string_view /*kind*/) {}
    virtual void TrackLevelUp() {}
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
    virtual void TrackFacebookInvite() {}
    virtual void TrackFuelSent() {}
    virtual void TrackFuelReceived() {}
    /// A tutorial step's number (the tutorial's step type).
    virtual void TrackTutorialStepFinished(std::int32_t /*step*/) {}
    /// The placement's name ("SaveMeAdsPlacement", "ShopCoinsVideoAdsPlacement").
    virtual void TrackWatchVideoAds(std::string_view /*placement*/) {}
    /// tierIndex: the garage's location index, -1 for a special vehicle.
    virtual void TrackCarUpdate(std::string_view /*carId*/, std::string_view /*carType*/,
                                std::string_view /*upgradeType*/, std::int32_t /*upgradeLevel*/,
                                std::int32_t /*tierIndex*/) {}
};

}  // namespace faces
