#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A platform games service (achievements, leaderboards and their screens) behind KorvaneSocial.
class SocialImplementation {
public:
    virtual ~SocialImplementation() = default;

    [[nodiscard]] virtual bool IsLoggedIn() const = 0;
    virtual void Init() = 0;
    virtual void LogIn() = 0;
    virtual void OnApplicationResumed() = 0;
    virtual void ReportLeaderboardTotalMeters(std::int32_t meters) = 0;
    virtual void ReportLeaderboardBestMeters(std::int32_t meters) = 0;
    /// perc: progress in percent, 0 to 100.
    virtual void ReportAchievementDone(std::string_view id, float perc) = 0;
    virtual void ShowLeaderboards() = 0;
    virtual void ShowAchievements() = 0;
    /// The service's id of an achievement type (KorvaneAchievements::AchievementType as its number).
    [[nodiscard]] virtual std::string GetAchievementID(std::int32_t type) = 0;
};
