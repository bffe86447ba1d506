#pragma once

#include <cstdint>

namespace faces {

// The rewarded-video service (KorvaneCoinsService, services/ads) as the layers below the services call it.
// Absent, its settings go nowhere and no video is available.
class IKorvaneCoinsService {
public:
    virtual ~IKorvaneCoinsService() = default;

    /// The game data's video settings.
    virtual void SetConfigParameters(bool /*videoAdsAreEnabled*/, std::int32_t /*coinsRewardPerVideo*/,
                                     std::int32_t /*maxVideosPerDay*/, std::int32_t /*maxBoosterVideosPerDay*/,
                                     std::int32_t /*maxFreeFuelVideosPerDay*/,
                                     std::int32_t /*maxFreeSaveMeVideosPerDay*/) {}
    /// The translations have been read.
    virtual void OnTranslationsReady() {}
    [[nodiscard]] virtual bool IsFreeSaveMeVideoAvailable() const { return false; }
};

}  // namespace faces
