#pragma once

#include "core/Manager.h"
#include "faces/IKorvaneCoinsService.h"

#include <cstdint>

// The rewarded-video service (a Manager singleton): videos that pay coins, a booster, fuel or a continue.
// The video layer comes with the online services; until then it takes its settings without keeping them
// and never has a video to offer. The layers below the services reach it through its face, which it registers
// while it is awake.
class KorvaneCoinsService final : public Manager<KorvaneCoinsService>, public faces::IKorvaneCoinsService {
public:
    [[nodiscard]] static KorvaneCoinsService* Instance() { return Get(); }

    /// Passed while the game data is read.
    void SetConfigParameters(bool videoAdsAreEnabled, std::int32_t coinsRewardPerVideo, std::int32_t maxVideosPerDay,
                             std::int32_t maxBoosterVideosPerDay, std::int32_t maxFreeFuelVideosPerDay,
                             std::int32_t maxFreeSaveMeVideosPerDay) override;
    void OnTranslationsReady() override {}
    /// Always false: there is no video to offer for a continue.
    [[nodiscard]] bool IsFreeSaveMeVideoAvailable() const override { return false; }

protected:
    /// Registers the face: the game data's settings and the translations' notice reach it while it exists.
    void Awake() override;
    void OnDestroy() override;
};
