#include "services/ads/KorvaneInterstitialsManager.h"

#include "data/KorvaneDataLoader.h"

#include <string>

void KorvaneInterstitialsManager::Awake() {
    Manager<KorvaneInterstitialsManager>::Awake();
    // The hooks reach whichever manager is current, so a replaced one does not leave them dangling.
    KorvaneDataLoaderServices& services = KorvaneDataLoader::Services();
    services.setInterstitialsConfigParameters = [](bool isEnabled, std::int32_t numSessionsToSkip,
                                                   std::int32_t maxPerSession, std::int32_t maxPerDay) {
        if (KorvaneInterstitialsManager* manager = Instance()) {
            manager->SetConfigParameters(isEnabled, numSessionsToSkip, maxPerSession, maxPerDay);
        }
    };
    services.setInterstitialTriggerPointEnabled = [](const std::string& id, bool enabled) {
        if (KorvaneInterstitialsManager* manager = Instance()) {
            manager->SetTriggerPointEnabled(id, enabled);
        }
    };
    services.onInterstitialsConfigParametersParsed = [] {
        if (KorvaneInterstitialsManager* manager = Instance()) {
            manager->OnConfigParametersParsed();
        }
    };
}

void KorvaneInterstitialsManager::OnDestroy() {
    Manager<KorvaneInterstitialsManager>::OnDestroy();
    KorvaneDataLoaderServices& services = KorvaneDataLoader::Services();
    services.setInterstitialsConfigParameters = nullptr;
    services.setInterstitialTriggerPointEnabled = nullptr;
    services.onInterstitialsConfigParametersParsed = nullptr;
}

void KorvaneInterstitialsManager::SetConfigParameters(bool /*isEnabled*/, std::int32_t /*numSessionsToSkip*/,
                                                      std::int32_t /*maxPerSession*/, std::int32_t /*maxPerDay*/) {}

void KorvaneInterstitialsManager::SetTriggerPointEnabled(std::string_view /*id*/, bool /*enabled*/) {}

void KorvaneInterstitialsManager::OnConfigParametersParsed() {}

void KorvaneInterstitialsManager::TriggerInterstitial(TriggerPoint /*point*/) {}
