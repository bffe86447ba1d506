/*
 * Answers whether a rewarded video may be offered and passes its outcome to whoever asked.
 * Settings arrive through SetConfigParameters and are compared with the day's counts, which live
 * in a separate counter. One pending callback is the shared state: WatchVideoForCallback stores
 * it, and Answer, reached from the reward and close notices, uses it up. The video for a save
 * bypasses that slot and goes to the ad router.
 */
#include "services/ads/KorvaneCoinsService.h"

#include "services/ads/myAddManager.h"

#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include <utility>

namespace {

using Days = KorvaneDaysCounterForAdvertising;

// Takes the getter as a member pointer so that the null check on the counter is written once for
// every kind of video.
std::int32_t Count(std::int32_t (Days::*counter)() const) {
    const Days* days = Days::Instance();
    return days != nullptr ? (days->*counter)() : 0;
}

}  // namespace

void KorvaneCoinsService::Awake() {
    Manager<KorvaneCoinsService>::Awake();
    faces::Face<faces::IKorvaneCoinsService>::Register(this);
}

// The face is withdrawn first so no new calls arrive through it, and a waiting screen is then told
// false rather than left without an answer.
void KorvaneCoinsService::OnDestroy() {
    faces::Face<faces::IKorvaneCoinsService>::Unregister(this);
    Answer(false);
    Manager<KorvaneCoinsService>::OnDestroy();
}

// Values are stored unchecked, and five of them share one type, so their order matters at the
// call. Until this runs the maxima are 0, which makes every limit read as reached.
void KorvaneCoinsService::SetConfigParameters(bool enabled, std::int32_t coinsReward, std::int32_t maxVideos,
                                              std::int32_t maxBoosterVideos, std::int32_t maxFreeFuelVideos,
                                              std::int32_t maxFreeSaveMeVideos) {
    videoAdsAreEnabled = enabled;
    coinsRewardPerVideo = coinsReward;
    maxVideosPerDay = maxVideos;
    maxBoosterVideosPerDay = maxBoosterVideos;
    maxFreeFuelVideosPerDay = maxFreeFuelVideos;
    maxFreeSaveMeVideosPerDay = maxFreeSaveMeVideos;
}

// ---- Availability -----------------------------------------------------------------------------------------

bool KorvaneCoinsService::IsVideoAdAvailable() const { return videoAdsAreEnabled && AreServiceVideoAdsAvailable(); }
bool KorvaneCoinsService::IsBoosterVideoAvailable() const { return IsVideoAdAvailable(); }
bool KorvaneCoinsService::IsFreeFuelVideoAvailable() const { return IsVideoAdAvailable(); }
bool KorvaneCoinsService::IsFreeSaveMeVideoAvailable() const { return IsVideoAdAvailable(); }

// ---- Limits -----------------------------------------------------------------------------------------------

bool KorvaneCoinsService::Videos_ReachedMaxPerDay() const {
    return Count(&Days::VideosShownToday) >= maxVideosPerDay;
}
bool KorvaneCoinsService::BoosterVideos_ReachedMaxPerDay() const {
    return Count(&Days::BoosterVideosShownToday) >= maxBoosterVideosPerDay;
}
bool KorvaneCoinsService::FreeFuelVideos_ReachedMaxPerDay() const {
    return Count(&Days::FreeFuelVideosShownToday) >= maxFreeFuelVideosPerDay;
}
bool KorvaneCoinsService::FreeSaveMeVideos_ReachedMaxPerDay() const {
    return Count(&Days::FreeSaveMeVideosShownToday) >= maxFreeSaveMeVideosPerDay;
}

std::int32_t KorvaneCoinsService::TodaysRemainingVideos() const {
    return maxVideosPerDay - Count(&Days::VideosShownToday);
}

// Copies the text between symbols and puts the number in their place: with 50 coins, "Win $coins$
// now" becomes "Win 50 now". The search resumes after each symbol in the source, so inserted text
// is never scanned again.
std::string KorvaneCoinsService::ReplaceCoinsSymbolWithValue(std::string_view str) const {
    constexpr std::string_view kSymbol = "$coins$";
    const std::string value = std::to_string(coinsRewardPerVideo);
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = str.find(kSymbol); at != std::string_view::npos; at = str.find(kSymbol, from)) {
        result.append(str.substr(from, at - from)).append(value);
        from = at + kSymbol.size();
    }
    result.append(str.substr(from));
    return result;
}

// ---- Video flows ------------------------------------------------------------------------------------------

void KorvaneCoinsService::ShowVideoForSave(const std::function<void(bool watched)>& done) {
    if (myAddManager* router = myAddManager::Instance()) {
        router->ShowVideoForSave(done);
        return;
    }
    if (done) {
        done(false);
    }
}

void KorvaneCoinsService::WatchVideoForCallback(RewardCallback callback) {
    // The old request is answered before the new one is stored; in the other order the new
    // callback would receive this false.
    Answer(false);
    coinsRewardCallback = std::move(callback);
}

void KorvaneCoinsService::OnFreeCoinsSelected() {
    // Nothing is captured: the service is looked up when the answer comes, so the callback holds
    // no pointer to it.
    WatchVideoForCallback([](bool success) {
        if (KorvaneCoinsService* service = KorvaneCoinsService::Instance()) {
            service->FreeCoinsRewardCallback(success);
        }
    });
    // No video provider exists here: the request ends at once, not watched.
    onCoinsServiceCloseWithoutReward("");
}

// An unwatched video neither pays nor counts towards the day's limit.
void KorvaneCoinsService::FreeCoinsRewardCallback(bool success) {
    if (!success) {
        return;
    }
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    player.IncrementCurrency(gamedata::CurrencyType::FirstCurrency, static_cast<float>(coinsRewardPerVideo));
    // Saved after the coins are added, so the stored record includes them, and before the display
    // is refreshed.
    player.Save(true);
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
    if (KorvaneDaysCounterForAdvertising* days = KorvaneDaysCounterForAdvertising::Instance()) {
        days->OnVideoAdShown(VideoType::FreeCoins);
    }
}

void KorvaneCoinsService::onCoinsServiceReward(std::string_view /*param*/) { Answer(true); }

void KorvaneCoinsService::onCoinsServiceCloseWithoutReward(std::string_view /*param*/) { Answer(false); }

// Does nothing when no request is waiting, so a second notice for the same video cannot pay twice.
void KorvaneCoinsService::Answer(bool success) {
    if (!coinsRewardCallback) {
        return;
    }
    // The slot is emptied before the call, so the callback may start a new request without it
    // being wiped afterwards. The explicit null is needed because a moved-from std::function is
    // not guaranteed to be empty.
    RewardCallback callback = std::move(coinsRewardCallback);
    coinsRewardCallback = nullptr;
    callback(success);
}
