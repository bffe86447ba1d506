#pragma once

#include "core/Manager.h"

#include <cstdint>

// The day's counts of interstitials and rewarded videos (a Manager singleton). The counts live in the
// enciphered store across launches and go back to 0 on the first session of a new day, counted in whole days
// since the first session on the trusted clock, so a changed device clock or game time cannot reset them.
class KorvaneDaysCounterForAdvertising final : public Manager<KorvaneDaysCounterForAdvertising> {
public:
    /// The kinds of rewarded video; FreeCoins counts only in the day's total.
    enum class VideoType : std::int32_t { FreeCoins = 0, SaveMe = 1, Booster = 2, FreeFuel = 3 };

    [[nodiscard]] static KorvaneDaysCounterForAdvertising* Instance() { return Get(); }

    // Messages (sent by the sessions manager's session-begin signal).
    void AdvertisingDaysCounterSessionBegin();
    static constexpr auto kMessages = engine::Answers<engine::Answer<
        "AdvertisingDaysCounterSessionBegin", &KorvaneDaysCounterForAdvertising::AdvertisingDaysCounterSessionBegin>>{};

    // Counters.
    [[nodiscard]] std::int32_t ChartboostInterstitialsShownToday() const { return chartboostInterstitialsShownToday; }
    [[nodiscard]] std::int32_t InterstitialsShownToday() const { return interstitialsShownToday; }
    [[nodiscard]] std::int32_t VideosShownToday() const { return videosShownToday; }
    [[nodiscard]] std::int32_t BoosterVideosShownToday() const { return boosterVideosShownToday; }
    [[nodiscard]] std::int32_t FreeFuelVideosShownToday() const { return freeFuelVideosShownToday; }
    [[nodiscard]] std::int32_t FreeSaveMeVideosShownToday() const { return freeSaveMeVideosShownToday; }
    [[nodiscard]] std::int32_t ElapsedDaysAtToday() const { return elapsedDaysAtToday; }

    // Each change saves the six counters and flushes the store.
    void OnInterstitialShown();
    void OnChartboostInterstitialShown();
    void OnVideoAdShown(VideoType type);
    void ResetDaysCounters();
    void SaveCounters();
    void LoadCounters();

protected:
    /// Loads the counters and listens to the sessions manager's session begin while it exists.
    void Awake() override;
    void OnDestroy() override;

private:
    std::int32_t chartboostInterstitialsShownToday = 0;
    std::int32_t interstitialsShownToday = 0;
    std::int32_t videosShownToday = 0;
    std::int32_t boosterVideosShownToday = 0;
    std::int32_t freeFuelVideosShownToday = 0;
    std::int32_t freeSaveMeVideosShownToday = 0;
    std::int32_t elapsedDaysAtToday = -1;  // the day index since the first session of the last reset
};
