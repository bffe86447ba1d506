#pragma once

#include "services/googleplus/SocialImplementation.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The Android games service. It keeps, per achievement id, the whole percent the service last acknowledged
// ("ach_progr_sent_" + id in the enciphered store). Its ids (one per achievement type and one leaderboard for
// both distances) are account values of the publisher, settings that are empty here. The plug-in's events
// arrive as the On... operations.
class AndroidSocialImplementation final : public SocialImplementation {
public:
    static constexpr std::size_t kAchievements = 23;

    std::array<std::string, kAchievements> achievementIds;  // by type
    std::string leaderboardId;

    [[nodiscard]] bool IsLoggedIn() const override { return isLoggedIn; }
    /// Clears the flag and loads the progress table.
    void Init() override;
    void LogIn() override {}
    void OnApplicationResumed() override {}
    void ReportLeaderboardTotalMeters(std::int32_t /*meters*/) override {}
    void ReportLeaderboardBestMeters(std::int32_t /*meters*/) override {}
    void ReportAchievementDone(std::string_view /*id*/, float /*perc*/) override {}
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}
    /// Empty for a value outside the achievements.
    [[nodiscard]] std::string GetAchievementID(std::int32_t type) override;

    // The plug-in's events.
    void OnAuthenticationSucceeded() { isLoggedIn = true; }
    void OnAuthenticationFailed() { isLoggedIn = false; }
    void OnUserSignedOut() { isLoggedIn = false; }
    /// Acknowledges the achievement of that id and keeps its whole percent; an id of no type changes nothing.
    void OnIncrementAchievementSucceeded(std::string_view id, bool newlyUnlocked);

    [[nodiscard]] const std::map<std::string, std::int32_t, std::less<>>& ProgressSent() const {
        return progressSentByAchievementId;
    }

private:
    void LoadProgress();
    void SaveProgress();

    bool isLoggedIn = false;
    std::map<std::string, std::int32_t, std::less<>> progressSentByAchievementId;
};
