#include "services/ads/KorvaneCoinsService.h"

#include "data/KorvaneDataLoader.h"

void KorvaneCoinsService::Awake() {
    Manager<KorvaneCoinsService>::Awake();
    KorvaneDataLoaderServices& services = KorvaneDataLoader::Services();
    services.setCoinsServiceConfigParameters = [](bool videoAdsAreEnabled, std::int32_t coinsRewardPerVideo,
                                                  std::int32_t maxVideosPerDay, std::int32_t maxBoosterVideosPerDay,
                                                  std::int32_t maxFreeFuelVideosPerDay,
                                                  std::int32_t maxFreeSaveMeVideosPerDay) {
        if (KorvaneCoinsService* service = Instance()) {
            service->SetConfigParameters(videoAdsAreEnabled, coinsRewardPerVideo, maxVideosPerDay,
                                         maxBoosterVideosPerDay, maxFreeFuelVideosPerDay, maxFreeSaveMeVideosPerDay);
        }
    };
    services.onTranslationsReady = [] {
        if (KorvaneCoinsService* service = Instance()) {
            service->OnTranslationsReady();
        }
    };
}

void KorvaneCoinsService::OnDestroy() {
    Manager<KorvaneCoinsService>::OnDestroy();
    KorvaneDataLoaderServices& services = KorvaneDataLoader::Services();
    services.setCoinsServiceConfigParameters = nullptr;
    services.onTranslationsReady = nullptr;
}

void KorvaneCoinsService::SetConfigParameters(bool /*videoAdsAreEnabled*/, std::int32_t /*coinsRewardPerVideo*/,
                                              std::int32_t /*maxVideosPerDay*/, std::int32_t /*maxBoosterVideosPerDay*/,
                                              std::int32_t /*maxFreeFuelVideosPerDay*/,
                                              std::int32_t /*maxFreeSaveMeVideosPerDay*/) {}
