#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The facade over the platform's achievement service. This build has no platform service: every
// achievement has no id on the desktop (the achievements then use their own fallback ids) and nothing is
// reported.
class KorvaneSocial final {
public:
    KorvaneSocial() = delete;

    /// The platform's id of an achievement type (its number); empty on the desktop.
    [[nodiscard]] static std::string GetAchievementID(std::int32_t achievementType);
    /// Sends nothing.
    static void ReportAchievementDone(std::string_view id, float percentage);
};
