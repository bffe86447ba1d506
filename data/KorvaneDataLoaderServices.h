#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The calls the configuration loader makes into services that live with the menus and the online services
// (the interstitial manager, the rewarded-video service, the in-app purchase manager, the page transitions).
// Any of them may be absent: each service fills in its calls while it exists and clears them when it goes
// (KorvaneDataLoader::Services()), and the loader skips a call that is empty. Main thread only.
struct KorvaneDataLoaderServices {
    // KorvaneInterstitialsManager: SetConfigParameters, SetTriggerPointEnabled, OnConfigParametersParsed.
    std::function<void(bool isEnabled, std::int32_t numSessionsToSkip, std::int32_t maxPerSession,
                       std::int32_t maxPerDay)>
        setInterstitialsConfigParameters;
    std::function<void(const std::string& id, bool enabled)> setInterstitialTriggerPointEnabled;
    std::function<void()> onInterstitialsConfigParametersParsed;

    // KorvaneCoinsService: SetConfigParameters and OnTranslationsReady.
    std::function<void(bool videoAdsAreEnabled, std::int32_t coinsRewardPerVideo, std::int32_t maxVideosPerDay,
                       std::int32_t maxBoosterVideosPerDay, std::int32_t maxFreeFuelVideosPerDay,
                       std::int32_t maxFreeSaveMeVideosPerDay)>
        setCoinsServiceConfigParameters;
    std::function<void()> onTranslationsReady;

    // KorvaneInAppManager's userIsPurchaser; empty while no in-app purchase manager exists.
    std::function<bool()> inAppUserIsPurchaser;

    // Opens "MsgPopup" through the page transitions and sets its text (UIMsgPopup::SetPopupText).
    std::function<void(const std::string& text)> openMessagePopup;
};
