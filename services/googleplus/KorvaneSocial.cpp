/*
 * Forwards achievement and leaderboard calls to the one service it owns, and carries
 * acknowledgements the other way. A service answers a report through the static Acknowledge, which
 * turns the id back into a type and tells the achievements that its progress was sent. The id must
 * be one the current service gives, or no achievement is found for it.
 */
#include "services/googleplus/KorvaneSocial.h"

#include "data/KorvaneAchievements.h"

#include "faces/Face.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <utility>

namespace {

constexpr const char* kLog = "KorvaneSocial";

}  // namespace

KorvaneSocial* KorvaneSocial::Instance() { return static_cast<KorvaneSocial*>(instance.Get()); }

void KorvaneSocial::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneSocial>::Register(this);
}

void KorvaneSocial::OnDestroy() {
    faces::Face<faces::IKorvaneSocial>::Unregister(this);
    // Only the current instance clears the handle, so destroying an older facade leaves a newer
    // one reachable.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// Takes ownership and destroys the service held before. A null brings the placeholder ids back.
void KorvaneSocial::SetImplementation(std::unique_ptr<SocialImplementation> service) {
    implementation = std::move(service);
}

std::string KorvaneSocial::GetAchievementID(std::int32_t achievementType) {
    return implementation != nullptr ? implementation->GetAchievementID(achievementType)
                                     : std::string(kPlaceholderId);
}

void KorvaneSocial::ReportAchievementDone(std::string_view id, float percentage) {
    if (implementation != nullptr) {
        implementation->ReportAchievementDone(id, percentage);
    }
}

void KorvaneSocial::ReportLeaderboardTotalMeters(std::int32_t meters) {
    if (implementation != nullptr) {
        implementation->ReportLeaderboardTotalMeters(meters);
    }
}

void KorvaneSocial::ReportLeaderboardBestMeters(std::int32_t meters) {
    if (implementation != nullptr) {
        implementation->ReportLeaderboardBestMeters(meters);
    }
}

void KorvaneSocial::ShowLeaderboards() {
    if (implementation != nullptr) {
        implementation->ShowLeaderboards();
    }
}

void KorvaneSocial::ShowAchievements() {
    if (implementation != nullptr) {
        implementation->ShowAchievements();
    }
}

// Asks the service for the id of each type in rising order, so of two types sharing an id the
// lower one wins. The search includes kCount itself, one past the last achievement.
std::int32_t KorvaneSocial::GetAchievementType(std::string_view achievementId) {
    if (implementation == nullptr) {
        return -1;
    }
    for (std::int32_t type = 0; type <= static_cast<std::int32_t>(KorvaneAchievements::kCount); ++type) {
        if (implementation->GetAchievementID(type) == achievementId) {
            return type;
        }
    }
    return -1;
}

std::int32_t KorvaneSocial::Acknowledge(std::string_view achievementId) {
    KorvaneSocial* social = Instance();
    const std::int32_t type = social != nullptr ? social->GetAchievementType(achievementId) : -1;
    // The -1 covers a missing facade, a missing service and an unknown id alike. The upper test
    // turns away kCount, which the search can return but which is no achievement.
    if (type < 0 || type >= static_cast<std::int32_t>(KorvaneAchievements::kCount)) {
        engine::Log::Debug(kLog, "no achievement has the id \"" + std::string(achievementId) +
                                     "\"; its acknowledgement is ignored");
        return -1;
    }
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->OnAchievementProgressSent(static_cast<KorvaneAchievements::AchievementType>(type));
    }
    return type;
}
