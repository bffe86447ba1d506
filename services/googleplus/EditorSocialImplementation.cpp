/*
 * Answers every achievement report on the spot: ReportAchievementDone calls
 * KorvaneSocial::Acknowledge before it returns, so a resend started by LogIn can mark progress as
 * sent within the same call, provided the facade currently holds this service.
 */
#include "services/googleplus/EditorSocialImplementation.h"

#include "services/googleplus/KorvaneSocial.h"

#include "data/KorvaneAchievements.h"

void EditorSocialImplementation::LogIn() {
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->ResendProgressNotAcknowledged();
    }
}

void EditorSocialImplementation::ReportAchievementDone(std::string_view id, float /*perc*/) {
    KorvaneSocial::Acknowledge(id);
}

std::string EditorSocialImplementation::GetAchievementID(std::int32_t type) {
    return std::string(KorvaneAchievements::TypeName(static_cast<KorvaneAchievements::AchievementType>(type)));
}
