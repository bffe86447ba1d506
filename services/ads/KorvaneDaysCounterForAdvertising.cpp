/*
 * Keeps six advert counts in memory and mirrors them to EncryptedPlayerPrefs. Waking loads the
 * stored values and connects to the session-begin signal; each advert reported afterwards raises
 * its counts and writes all six back. At a session begin the stored day index is compared with the
 * current one, and only a larger current index zeroes the counts. KorvaneInterstitialsManager
 * raises the interstitial count and reads it back for its daily limit.
 */
#include "services/ads/KorvaneDaysCounterForAdvertising.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneSessionsManager.h"

#include "engine/platform/Log.h"

#include <string>

namespace {

constexpr const char* kLog = "KorvaneDaysCounterForAdvertising";
// Must equal the name listed in kMessages, which ties it to the method; AddTarget and RemoveTarget
// both use it.
constexpr const char* kSessionBegin = "AdvertisingDaysCounterSessionBegin";

// Stored values are found by these exact strings, so a changed key makes its count read back as 0.
constexpr const char* kChartboostKey = "chartboost_interstitials_shown_today";
constexpr const char* kInterstitialsKey = "interstitials_shown_today";
constexpr const char* kVideosKey = "videos_shown_stoday";
constexpr const char* kBoosterKey = "booster_videos_shown_today";
constexpr const char* kFreeFuelKey = "freefuel_videos_shown_today";
constexpr const char* kFreeSaveMeKey = "freesaveme_videos_shown_today";
constexpr const char* kElapsedDaysKey = "elapsed_days_at_today";

}  // namespace

void KorvaneDaysCounterForAdvertising::Awake() {
    Manager<KorvaneDaysCounterForAdvertising>::Awake();
    // Loaded before connecting, so a session begin on the same day, which resets nothing, leaves
    // the stored counts in place.
    LoadCounters();
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->onSessionBegin.AddTarget(GetObject(), kSessionBegin);
    }
}

void KorvaneDaysCounterForAdvertising::OnDestroy() {
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->onSessionBegin.RemoveTarget(GetObject(), kSessionBegin);
    }
    Manager<KorvaneDaysCounterForAdvertising>::OnDestroy();
}

void KorvaneDaysCounterForAdvertising::OnInterstitialShown() {
    ++interstitialsShownToday;
    SaveCounters();
}

// Kept apart from interstitialsShownToday, so it does not count towards ReachedMaxPerDay.
void KorvaneDaysCounterForAdvertising::OnChartboostInterstitialShown() {
    ++chartboostInterstitialsShownToday;
    SaveCounters();
}

// FreeCoins has no count of its own: with a total of 5 and one video of each other kind, 2 were
// FreeCoins.
void KorvaneDaysCounterForAdvertising::OnVideoAdShown(VideoType type) {
    ++videosShownToday;
    switch (type) {
        case VideoType::SaveMe: ++freeSaveMeVideosShownToday; break;
        case VideoType::Booster: ++boosterVideosShownToday; break;
        case VideoType::FreeFuel: ++freeFuelVideosShownToday; break;
        case VideoType::FreeCoins: break;
    }
    SaveCounters();
}

void KorvaneDaysCounterForAdvertising::ResetDaysCounters() {
    chartboostInterstitialsShownToday = 0;
    interstitialsShownToday = 0;
    videosShownToday = 0;
    boosterVideosShownToday = 0;
    freeFuelVideosShownToday = 0;
    freeSaveMeVideosShownToday = 0;
    SaveCounters();
}

// Leaves out the day index, which the session-begin handler writes itself.
void KorvaneDaysCounterForAdvertising::SaveCounters() {
    EncryptedPlayerPrefs::SetInt(kChartboostKey, chartboostInterstitialsShownToday);
    EncryptedPlayerPrefs::SetInt(kInterstitialsKey, interstitialsShownToday);
    EncryptedPlayerPrefs::SetInt(kVideosKey, videosShownToday);
    EncryptedPlayerPrefs::SetInt(kBoosterKey, boosterVideosShownToday);
    EncryptedPlayerPrefs::SetInt(kFreeFuelKey, freeFuelVideosShownToday);
    EncryptedPlayerPrefs::SetInt(kFreeSaveMeKey, freeSaveMeVideosShownToday);
    EncryptedPlayerPrefs::Save();
}

void KorvaneDaysCounterForAdvertising::LoadCounters() {
    chartboostInterstitialsShownToday = EncryptedPlayerPrefs::GetInt(kChartboostKey, 0);
    interstitialsShownToday = EncryptedPlayerPrefs::GetInt(kInterstitialsKey, 0);
    videosShownToday = EncryptedPlayerPrefs::GetInt(kVideosKey, 0);
    boosterVideosShownToday = EncryptedPlayerPrefs::GetInt(kBoosterKey, 0);
    freeFuelVideosShownToday = EncryptedPlayerPrefs::GetInt(kFreeFuelKey, 0);
    freeSaveMeVideosShownToday = EncryptedPlayerPrefs::GetInt(kFreeSaveMeKey, 0);
}

void KorvaneDaysCounterForAdvertising::AdvertisingDaysCounterSessionBegin() {
    const KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance();
    if (sessions == nullptr) {
        return;
    }
    std::int32_t today = 0;
    sessions->GetDaysPassedSinceFirstSession(today);
    // The default of -1 lies below day 0, so the very first session also resets and stores its
    // day.
    elapsedDaysAtToday = EncryptedPlayerPrefs::GetInt(kElapsedDaysKey, -1);
    // With 5 stored, day 5 or day 3 keeps the counts and day 6 resets them.
    if (elapsedDaysAtToday >= today) {
        return;
    }
    elapsedDaysAtToday = today;
    EncryptedPlayerPrefs::SetInt(kElapsedDaysKey, today);
    EncryptedPlayerPrefs::Save();
    engine::Log::Debug(kLog, "new day " + std::to_string(today) + ": advertising counters reset");
    ResetDaysCounters();
}
