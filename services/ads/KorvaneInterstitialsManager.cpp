#include "services/ads/KorvaneInterstitialsManager.h"

#include "faces/Face.h"

void KorvaneInterstitialsManager::Awake() {
    Manager<KorvaneInterstitialsManager>::Awake();
    faces::Face<faces::IKorvaneInterstitialsManager>::Register(this);
}

void KorvaneInterstitialsManager::OnDestroy() {
    faces::Face<faces::IKorvaneInterstitialsManager>::Unregister(this);
    Manager<KorvaneInterstitialsManager>::OnDestroy();
}

void KorvaneInterstitialsManager::SetConfigParameters(bool /*isEnabled*/, std::int32_t /*numSessionsToSkip*/,
                                                      std::int32_t /*maxPerSession*/, std::int32_t /*maxPerDay*/) {}

void KorvaneInterstitialsManager::SetTriggerPointEnabled(std::string_view /*id*/, bool /*enabled*/) {}

void KorvaneInterstitialsManager::OnConfigParametersParsed() {}

void KorvaneInterstitialsManager::TriggerInterstitial(TriggerPoint /*point*/) {}
