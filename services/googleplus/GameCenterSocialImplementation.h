#pragma once

#include "services/googleplus/SocialImplementation.h"

// The iOS games service. The desktop has none: the local player's authentication and every report fail at
// once, as the service would answer without a connection, so nothing waits and nothing is acknowledged.
class GameCenterSocialImplementation final : public SocialImplementation {
public:
    [[nodiscard]] bool IsLoggedIn() const override { return isLoggedIn; }
    void Init() override {}
    /// Authenticates the local player; on success resends every unacknowledged achievement.
    void LogIn() override;
    void OnApplicationResumed() override;
    void ReportLeaderboardTotalMeters(std::int32_t /*meters*/) override {}
    /// To the default leaderboard.
    void ReportLeaderboardBestMeters(std::int32_t meters) override;
    void ReportAchievementDone(std::string_view id, float perc) override;
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}
    [[nodiscard]] std::string GetAchievementID(std::int32_t /*type*/) override { return {}; }

    // The service's answers.
    void OnAuthenticated(bool success);
    void OnBestMetersReported(bool success);
    void OnAchievementReported(std::string_view id, bool success);

private:
    bool isLoggedIn = false;
};
