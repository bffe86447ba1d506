/*
 * Gates each ad request on two flags, addState and seenVideoFor2X, and passes accepted video
 * requests through Forward, which looks up the glue afresh each time. The outcome callback moves
 * along that path and is either handed to the glue or answered false here. Interstitials take no
 * callback, so a skipped one goes unreported.
 */
#include "services/ads/myAddManager.h"

#include "engine/platform/Log.h"

#include <utility>

namespace {

constexpr const char* kLog = "myAddManager";

void Refuse(const myAddManager::Outcome& outcome) {
    if (outcome) {
        outcome(false);
    }
}

}  // namespace

// The engine's log level stays the player's: the router leaves it alone.
void myAddManager::Awake() {
    Manager<myAddManager>::Awake();
    addState = 1;
}

void myAddManager::ShowInterestitial() {
    if (!seenVideoFor2X) {
        if (MyAdivery* glue = MyAdivery::Instance()) {
            glue->ShowInterstitialAds();
        }
    }
    // Cleared on the skipped call too, so one rewarded video suppresses one interstitial and the
    // next call asks the glue again.
    seenVideoFor2X = false;
}

void myAddManager::ShowVideoForCoin(Outcome outcome) {
    if (addState != 1) {
        Refuse(outcome);
        return;
    }
    Forward(MyAdivery::VideoKind::FreeCoins, std::move(outcome));
}

void myAddManager::ShowVideoForSave(Outcome outcome) {
    if (addState != 1) {
        Refuse(outcome);
        return;
    }
    Forward(MyAdivery::VideoKind::Continue, std::move(outcome));
}

void myAddManager::ShowVideoForFuel(Outcome outcome) {
    if (addState != 1) {
        Refuse(outcome);
        return;
    }
    Forward(MyAdivery::VideoKind::Fuel, std::move(outcome));
}

// Gated by the seen flag instead of addState.
void myAddManager::ShowVideoFor2X(Outcome outcome) {
    if (seenVideoFor2X) {
        Refuse(outcome);
        return;
    }
    engine::Log::Debug(kLog, "ShowVideoFor2X");
    Forward(MyAdivery::VideoKind::DoubleCoins, std::move(outcome));
}

void myAddManager::Forward(MyAdivery::VideoKind kind, Outcome outcome) {
    MyAdivery* glue = MyAdivery::Instance();
    if (glue == nullptr) {
        Refuse(outcome);
        return;
    }
    glue->ShowRewarded(kind, std::move(outcome));
}
