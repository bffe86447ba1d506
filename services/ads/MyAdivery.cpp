#include "services/ads/MyAdivery.h"

#include "services/ads/KorvaneCoinsService.h"
#include "services/ads/NoFillAdNetwork.h"
#include "services/ads/myAddManager.h"

#include "data/KorvaneFuelManager.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"
#include "ui/framework/UIManager.h"
#include "ui/race/UIRewardPage.h"

#include "engine/platform/Log.h"

namespace {

constexpr const char* kLog = "MyAdivery";
constexpr std::int32_t kFuelPerVideo = 2;
constexpr std::size_t kKeptDesignEvents = 64;

// A failed load someone waits for is news for the log; the glue's own preloading failing is not.
void LogError(std::string_view placementId, std::string_view reason, bool asked) {
    const std::string line = "placement: " + std::string(placementId) + " error: " + std::string(reason);
    if (asked) {
        engine::Log::Info(kLog, line);
    } else {
        engine::Log::Debug(kLog, line);
    }
}

}  // namespace

void MyAdivery::Awake() {
    Manager<MyAdivery>::Awake();
    if (network == nullptr) {
        SetNetwork(std::make_unique<NoFillAdNetwork>());
    }
}

void MyAdivery::OnDestroy() {
    if (network != nullptr) {
        network->SetListener(nullptr);
    }
    // A flow that took a pause for its video gets it back even when the glue goes first.
    Answer(false);
    Manager<MyAdivery>::OnDestroy();
}

void MyAdivery::SetNetwork(std::unique_ptr<AdNetwork> newNetwork) {
    if (network != nullptr) {
        network->SetListener(nullptr);
    }
    network = std::move(newNetwork);
    if (network == nullptr) {
        return;
    }
    network->SetListener(this);
    LoadInterstitialAd();
    LoadRewardedAd();
}

// ---- Requests ---------------------------------------------------------------------------------------------

void MyAdivery::LoadInterstitialAd() {
    if (network != nullptr) {
        network->PrepareInterstitial(interestitialPID);
    }
}

void MyAdivery::LoadRewardedAd() {
    if (network != nullptr) {
        network->PrepareRewarded(rewardedPID);
    }
}

void MyAdivery::ShowInterstitialAds() {
    if (network != nullptr && network->IsLoaded(interestitialPID)) {
        network->Show(interestitialPID);
        SendDesignEvent("Adivery:Interstitial:Show");
        return;
    }
    // Set before the load: a network may fail from inside the call, and its error must find the flag.
    mustShowInterestitial = true;
    LoadInterstitialAd();
}

void MyAdivery::ShowRewarded(VideoKind type, Outcome outcome) {
    videoType = type;
    Answer(false);
    pendingOutcome = std::move(outcome);
    if (network != nullptr && network->IsLoaded(rewardedPID)) {
        videoShowing = true;
        network->Show(rewardedPID);
        SendDesignEvent("Adivery:Rewarded:Show");
        return;
    }
    mustShowVideo = true;
    LoadRewardedAd();
    if (network == nullptr) {
        mustShowVideo = false;
        Answer(false);
    }
}

// ---- Network events ---------------------------------------------------------------------------------------

void MyAdivery::OnInterstitialAdLoaded(std::string_view /*placementId*/) {
    engine::Log::Debug(kLog, "ADIVERY: InterstitialAdLoaded");
    if (mustShowInterestitial) {
        mustShowInterestitial = false;
        // An advert loaded late never covers the race.
        const UIManager* manager = UIManager::Get();
        const bool inRace = manager != nullptr && manager->ActivePageName() == "IngamePage";
        if (!inRace && network != nullptr) {
            network->Show(interestitialPID);
            SendDesignEvent("Adivery:Interstitial:Show");
        }
    }
    SendDesignEvent("Adivery:Interstitial:Loaded");
}

void MyAdivery::OnRewardedLoaded(std::string_view /*placementId*/) {
    if (mustShowVideo && network != nullptr) {
        mustShowVideo = false;
        videoShowing = true;
        network->Show(rewardedPID);
        SendDesignEvent("Adivery:Rewarded:Show");
    }
    SendDesignEvent("Adivery:Rewarded:Loaded");
}

void MyAdivery::OnErrorInterstitial(std::string_view placementId, std::string_view reason) {
    LogError(placementId, reason, mustShowInterestitial);
    // A later load must not show an advert asked for on another screen.
    mustShowInterestitial = false;
    SendDesignEvent("Adivery:Interstitial:Error");
}

void MyAdivery::OnErrorRewarded(std::string_view placementId, std::string_view reason) {
    LogError(placementId, reason, mustShowVideo);
    const bool asked = mustShowVideo;
    mustShowVideo = false;
    SendDesignEvent("Adivery:Rewarded:Error");
    if (asked) {
        Answer(false);
    }
}

void MyAdivery::OnRewardedClosed(std::string_view /*placementId*/, bool isRewarded) {
    if (!videoShowing) {
        return;  // a close of no video this glue showed pays nothing
    }
    videoShowing = false;
    if (!isRewarded) {
        Answer(false);
        return;
    }
    GrantReward();
    SendDesignEvent("Adivery:Rewarded:IsRewarded");
}

// ---- Rewards ----------------------------------------------------------------------------------------------

void MyAdivery::GrantReward() {
    switch (videoType) {
        case VideoKind::FreeCoins: {
            const KorvaneCoinsService* coins = KorvaneCoinsService::Instance();
            const std::int32_t reward = coins != nullptr ? coins->FreeCoinsReward() : 0;
            PlayerPersistentData& player = PlayerPersistentData::Instance();
            player.IncrementCurrency(gamedata::CurrencyType::FirstCurrency, static_cast<float>(reward));
            player.Save(true);
            faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
            break;
        }
        case VideoKind::Continue:
            // The continue offer's own outcome continues the run, through its weak handle.
            break;
        case VideoKind::Fuel:
            if (KorvaneFuelManager* fuel = KorvaneFuelManager::Instance()) {
                fuel->SetFuel(fuel->Fuel() + kFuelPerVideo);
            }
            faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
            faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup({});
            break;
        case VideoKind::DoubleCoins:
            if (myAddManager* router = myAddManager::Instance()) {
                router->seenVideoFor2X = true;
            }
            if (UIRewardPage* results = GetObject().GetWorld().FindObjectOfType<UIRewardPage>()) {
                results->DoubleCoinAfterVideo();
            }
            break;
    }
    Answer(true);
}

void MyAdivery::Answer(bool rewarded) {
    if (!pendingOutcome) {
        return;
    }
    Outcome outcome = std::move(pendingOutcome);
    pendingOutcome = nullptr;
    outcome(rewarded);
}

void MyAdivery::SendDesignEvent(std::string_view id) {
    engine::Log::Debug(kLog, "design event " + std::string(id));
    // Only the latest are kept: the list is for checks, and a long session must not grow it without end.
    if (designEvents.size() >= kKeptDesignEvents) {
        designEvents.erase(designEvents.begin());
    }
    designEvents.emplace_back(id);
}
