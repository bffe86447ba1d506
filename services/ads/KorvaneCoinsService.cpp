#include "services/ads/KorvaneCoinsService.h"

#include "faces/Face.h"

void KorvaneCoinsService::Awake() {
    Manager<KorvaneCoinsService>::Awake();
    faces::Face<faces::IKorvaneCoinsService>::Register(this);
}

void KorvaneCoinsService::OnDestroy() {
    faces::Face<faces::IKorvaneCoinsService>::Unregister(this);
    Manager<KorvaneCoinsService>::OnDestroy();
}

void KorvaneCoinsService::SetConfigParameters(bool /*videoAdsAreEnabled*/, std::int32_t /*coinsRewardPerVideo*/,
                                              std::int32_t /*maxVideosPerDay*/, std::int32_t /*maxBoosterVideosPerDay*/,
                                              std::int32_t /*maxFreeFuelVideosPerDay*/,
                                              std::int32_t /*maxFreeSaveMeVideosPerDay*/) {}
