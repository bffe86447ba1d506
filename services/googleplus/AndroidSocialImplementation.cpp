/*
 * Keeps a table of acknowledged achievement percents by id and mirrors it to the enciphered store.
 * Init loads the table, and each acknowledged increment updates one entry and writes the whole
 * table back. Login state starts as false and changes only through the authentication events.
 */
#include "services/googleplus/AndroidSocialImplementation.h"

#include "services/googleplus/KorvaneSocial.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneAchievements.h"

#include "core/Truncation.h"

#include "engine/platform/Preferences.h"

#include <cmath>

namespace {

constexpr std::string_view kProgressKey = "ach_progr_sent_";

}  // namespace

void AndroidSocialImplementation::Init() {
    isLoggedIn = false;
    LoadProgress();
}

std::string AndroidSocialImplementation::GetAchievementID(std::int32_t type) {
    // COUNT (23) falls outside too and gives the empty id that the table loops rely on.
    if (type < 0 || type >= static_cast<std::int32_t>(kAchievements)) {
        return {};
    }
    return achievementIds[static_cast<std::size_t>(type)];
}

// Every value in order, COUNT included (its id is empty), as the table has always been read and written.
void AndroidSocialImplementation::LoadProgress() {
    progressSentByAchievementId.clear();
    // The bound is inclusive, making 24 passes; the last uses the bare key "ach_progr_sent_".
    // Types with equal ids share one entry.
    for (std::int32_t type = 0; type <= static_cast<std::int32_t>(kAchievements); ++type) {
        const std::string id = GetAchievementID(type);
        progressSentByAchievementId[id] = EncryptedPlayerPrefs::GetInt(std::string(kProgressKey) + id, 0);
    }
}

void AndroidSocialImplementation::SaveProgress() {
    for (std::int32_t type = 0; type <= static_cast<std::int32_t>(kAchievements); ++type) {
        const std::string id = GetAchievementID(type);
        const auto it = progressSentByAchievementId.find(id);
        // An id absent from the table is stored as 0.
        EncryptedPlayerPrefs::SetInt(std::string(kProgressKey) + id,
                                     it != progressSentByAchievementId.end() ? it->second : 0);
    }
    engine::Preferences::Default().Save();
}

void AndroidSocialImplementation::OnIncrementAchievementSucceeded(std::string_view id, bool /*newlyUnlocked*/) {
    const std::int32_t type = KorvaneSocial::Acknowledge(id);
    // A negative type means the id belongs to no achievement, so the table stays untouched.
    if (type < 0) {
        return;
    }
    KorvaneAchievements* achievements = KorvaneAchievements::Instance();
    const KorvaneAchievements::Achievement* achievement =
        achievements != nullptr ? achievements->GetAchievement(static_cast<KorvaneAchievements::AchievementType>(type))
                                : nullptr;
    if (achievement == nullptr) {
        return;
    }
    // Rounded down, so 57.9 is kept as 57 and 99.9 does not pass for 100.
    progressSentByAchievementId[std::string(id)] = XOL::Core::Truncation::ToInt32(std::floor(achievement->Perc()));
    SaveProgress();
}
