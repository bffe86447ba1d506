#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace faces {

// The platform's achievement service (behind KorvaneSocial, services/googleplus) as the achievements call it.
// Absent, as on the desktop: no achievement has a platform id (the achievements then use their own fallback
// ids) and nothing is reported.
class IKorvaneSocial {
public:
    using FaceInterface = IKorvaneSocial;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneSocial() = default;

    /// The platform's id of an achievement type (its number); empty when the platform has none.
    [[nodiscard]] virtual std::string GetAchievementID(std::int32_t /*achievementType*/) { return {}; }
    virtual void ReportAchievementDone(std::string_view /*id*/, float /*percentage*/) {}
};

}  // namespace faces
