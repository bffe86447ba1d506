#include "services/analytics/KorvaneOmniataManager.h"

#include "faces/Face.h"

KorvaneOmniataManager* KorvaneOmniataManager::Instance() {
    return static_cast<KorvaneOmniataManager*>(instance.Get());
}

void KorvaneOmniataManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneOmniataManager>::Register(this);
}

void KorvaneOmniataManager::OnDestroy() {
    faces::Face<faces::IKorvaneOmniataManager>::Unregister(this);
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneOmniataManager::TrackVirtualPurchase(std::string_view /*productId*/, gamedata::CurrencyType /*currency*/,
                                                 std::string_view /*total*/, std::string_view /*kind*/) {}

void KorvaneOmniataManager::TrackLevelUp() {}

void KorvaneOmniataManager::OnRunFinished(std::int32_t /*coinsWon*/, float /*distance*/, std::string_view /*carName*/,
                                          std::int32_t /*slipstreams*/, std::int32_t /*maxCombo*/,
                                          std::int32_t /*hits*/, std::int32_t /*boostersAtStart*/) {}

void KorvaneOmniataManager::TrackMissionCompleted(std::string_view /*missionId*/, std::int32_t /*goal*/,
                                                  std::int32_t /*reached*/, bool /*completed*/,
                                                  std::int32_t /*runsWithMission*/, std::string_view /*popupType*/) {}

void KorvaneOmniataManager::TrackSaveMe(bool /*clicked*/, std::string_view /*type*/, std::int32_t /*counter*/,
                                        float /*timePassed*/, float /*timeRemaining*/) {}

void KorvaneOmniataManager::TrackSkipMissionPopup(std::string_view /*missionId*/, std::int32_t /*goal*/,
                                                  std::string_view /*button*/) {}

void KorvaneOmniataManager::TrackSpinGame(std::string_view /*prizeId*/, std::int32_t /*quantity*/) {}

void KorvaneOmniataManager::TrackDailyBonus(std::int32_t /*day*/, std::string_view /*streakType*/,
                                            std::int32_t /*streakDays*/) {}

void KorvaneOmniataManager::TrackFacebookShare(std::string_view /*shareType*/) {}

void KorvaneOmniataManager::TrackTutorialStepFinished(std::int32_t /*step*/) {}
