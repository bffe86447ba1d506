#pragma once

#include "services/googleplus/SocialImplementation.h"

// The editor's simulated games service: always logged in, every report acknowledged at once, each
// achievement's id its type's name ("BUY_CAR").
class EditorSocialImplementation final : public SocialImplementation {
public:
    [[nodiscard]] bool IsLoggedIn() const override { return true; }
    void Init() override {}
    void LogIn() override;
    void OnApplicationResumed() override {}
    void ReportLeaderboardTotalMeters(std::int32_t /*meters*/) override {}
    void ReportLeaderboardBestMeters(std::int32_t /*meters*/) override {}
    void ReportAchievementDone(std::string_view id, float perc) override;
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}
    [[nodiscard]] std::string GetAchievementID(std::int32_t type) override;
};
