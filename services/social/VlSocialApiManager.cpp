#include "services/social/VlSocialApiManager.h"

#include "faces/Face.h"

VlSocialApiManager* VlSocialApiManager::Instance() { return static_cast<VlSocialApiManager*>(instance.Get()); }

void VlSocialApiManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IVlSocialApiManager>::Register(this);
}

void VlSocialApiManager::OnDestroy() {
    faces::Face<faces::IVlSocialApiManager>::Unregister(this);
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void VlSocialApiManager::GetScoresForIngame(std::string_view /*leaderboardId*/) {
    lastRequestedScores.reset();
    scoresForIngameAreReady = true;
}

void VlSocialApiManager::PostScore(std::string_view /*leaderboardId*/, std::int64_t /*score*/,
                                   std::string_view /*country*/) {}

void VlSocialApiManager::StoreData(const std::vector<VlSocialApiUtils::DataToStore>& /*data*/) {}
