#pragma once

#include "services/ads/KorvaneDaysCounterForAdvertising.h"

#include "core/Manager.h"
#include "faces/IKorvaneCoinsService.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The rewarded-video policy (a Manager singleton): whether videos are enabled, the coins a free-coins video
// pays, the day's maxima in total and per kind, the questions the screens ask before they offer a video, and
// the hand-over of a video's outcome to the screen that asked. This desktop has no video provider, so no
// video is ever available and a request is answered "not watched" at once. The layers below reach it through
// its face, registered while it is awake.
class KorvaneCoinsService final : public Manager<KorvaneCoinsService>, public faces::IKorvaneCoinsService {
public:
    using VideoType = KorvaneDaysCounterForAdvertising::VideoType;
    /// The placement reported to analytics when a video is watched.
    enum class WatchVideoPlacement : std::int32_t {
        MainMenuVideoAdsPlacement = 0,
        IncentivisePopupVideoAdsPlacement = 1,
        NotEnoughCoinsVideoAdsPlacement = 2,
        ShopCoinsVideoAdsPlacement = 3,
        SaveMeAdsPlacement = 4
    };
    /// Told once, true when the video was watched to the end.
    using RewardCallback = std::function<void(bool success)>;

    [[nodiscard]] static KorvaneCoinsService* Instance() { return Get(); }

    // Face.
    void SetConfigParameters(bool videoAdsAreEnabled, std::int32_t coinsRewardPerVideo, std::int32_t maxVideosPerDay,
                             std::int32_t maxBoosterVideosPerDay, std::int32_t maxFreeFuelVideosPerDay,
                             std::int32_t maxFreeSaveMeVideosPerDay) override;
    void OnTranslationsReady() override {}
    [[nodiscard]] bool IsFreeSaveMeVideoAvailable() const override;
    /// The continue offer's video, through the ad router; without one, not watched, at once.
    void ShowVideoForSave(const std::function<void(bool watched)>& done) override;

    // Availability; false on this desktop whatever the settings say.
    [[nodiscard]] bool IsVideoAdAvailable() const;
    [[nodiscard]] bool IsBoosterVideoAvailable() const;
    [[nodiscard]] bool IsFreeFuelVideoAvailable() const;
    [[nodiscard]] bool AreServiceVideoAdsAvailable() const { return false; }

    // Limits against the day's counts (a missing days counter reads as no video seen).
    [[nodiscard]] std::int32_t FreeCoinsReward() const { return coinsRewardPerVideo; }
    [[nodiscard]] bool Videos_ReachedMaxPerDay() const;
    [[nodiscard]] bool BoosterVideos_ReachedMaxPerDay() const;
    [[nodiscard]] bool FreeFuelVideos_ReachedMaxPerDay() const;
    [[nodiscard]] bool FreeSaveMeVideos_ReachedMaxPerDay() const;
    /// Negative once the day's total passes the maximum.
    [[nodiscard]] std::int32_t TodaysRemainingVideos() const;
    /// Every "$coins$" replaced by the coins a video pays.
    [[nodiscard]] std::string ReplaceCoinsSymbolWithValue(std::string_view str) const;

    // Video flows. A stored callback is answered at most once and then dropped; a later request replaces an
    // earlier one that has not been answered, which is answered false first.
    void WatchVideoForCallback(RewardCallback callback);
    void OnFreeCoinsSelected() override;
    void FreeCoinsRewardCallback(bool success);
    void onCoinsServiceReward(std::string_view param);
    void onCoinsServiceCloseWithoutReward(std::string_view param);
    [[nodiscard]] bool HasRewardCallback() const { return static_cast<bool>(coinsRewardCallback); }

protected:
    /// Registers the face: the game data's settings and the translations' notice reach it while it exists.
    void Awake() override;
    void OnDestroy() override;

private:
    void Answer(bool success);

    bool videoAdsAreEnabled = false;
    std::int32_t coinsRewardPerVideo = 0;
    std::int32_t maxVideosPerDay = 0;
    std::int32_t maxBoosterVideosPerDay = 0;
    std::int32_t maxFreeFuelVideosPerDay = 0;
    std::int32_t maxFreeSaveMeVideosPerDay = 0;
    RewardCallback coinsRewardCallback;  // the asking screen's handler of the next outcome
};
