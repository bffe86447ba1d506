#pragma once

#include "core/Manager.h"

#include <cstdint>

// The rewarded-video service (a Manager singleton): videos that pay coins, a booster, fuel or a continue.
// The video layer comes with the online services; until then it takes its settings without keeping them
// and never has a video to offer.
class KorvaneCoinsService final : public Manager<KorvaneCoinsService> {
public:
    [[nodiscard]] static KorvaneCoinsService* Instance() { return Get(); }

    /// Passed while the game data is read.
    void SetConfigParameters(bool videoAdsAreEnabled, std::int32_t coinsRewardPerVideo, std::int32_t maxVideosPerDay,
                             std::int32_t maxBoosterVideosPerDay, std::int32_t maxFreeFuelVideosPerDay,
                             std::int32_t maxFreeSaveMeVideosPerDay);
    void OnTranslationsReady() {}
    /// Always false: there is no video to offer for a continue.
    [[nodiscard]] bool IsFreeSaveMeVideoAvailable() const { return false; }

protected:
    /// Takes the game data's settings and the translations' notice while it exists.
    void Awake() override;
    void OnDestroy() override;
};
