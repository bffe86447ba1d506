/*
 * Turns each request into an immediate failed answer and sends it through the same On... methods
 * that a real answer would use. LogIn leads to OnAuthenticated, which alone sets isLoggedIn and
 * resends waiting achievements. A reported achievement counts as sent only through a successful
 * OnAchievementReported.
 */
#include "services/googleplus/GameCenterSocialImplementation.h"

#include "services/googleplus/KorvaneSocial.h"

#include "data/KorvaneAchievements.h"

#include "engine/platform/Log.h"

namespace {

constexpr const char* kLog = "GameCenterSocialImplementation";

}  // namespace

void GameCenterSocialImplementation::LogIn() { OnAuthenticated(false); }

// Every resume tries again while the login has not succeeded; after a success it does nothing, so
// waiting achievements are not resent on each resume.
void GameCenterSocialImplementation::OnApplicationResumed() {
    if (!isLoggedIn) {
        LogIn();
    }
}

void GameCenterSocialImplementation::ReportLeaderboardBestMeters(std::int32_t /*meters*/) {
    OnBestMetersReported(false);
}

void GameCenterSocialImplementation::ReportAchievementDone(std::string_view id, float /*perc*/) {
    OnAchievementReported(id, false);
}

void GameCenterSocialImplementation::OnAuthenticated(bool success) {
    if (!success) {
        return;
    }
    // Set before the resend, so code reached from it already finds the player logged in.
    isLoggedIn = true;
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->ResendProgressNotAcknowledged();
    }
}

void GameCenterSocialImplementation::OnBestMetersReported(bool success) {
    engine::Log::Debug(kLog, success ? "Best Meters reported successfully" : "Failed to report Best Meters");
}

void GameCenterSocialImplementation::OnAchievementReported(std::string_view id, bool success) {
    if (!success) {
        engine::Log::Debug(kLog, "Failed to report achievement");
        return;
    }
    engine::Log::Debug(kLog, "Achievement reported successfully");
    KorvaneSocial::Acknowledge(id);
}
