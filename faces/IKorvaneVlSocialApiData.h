#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace faces {

// The game's scene settings for the social back end (KorvaneVlSocialApiData, services/social) as the layers
// below the services read them. Absent, there are no settings, so nothing can be stored under their names.
class IKorvaneVlSocialApiData {
public:
    using FaceInterface = IKorvaneVlSocialApiData;  // opts in as a face (faces/Face.h)

    struct StoredPropertyNames {
        std::string level;       // KorvaneVlSocialApiData::levelPropertyName
        std::string experience;  // KorvaneVlSocialApiData::experiencePropertyName
    };

    virtual ~IKorvaneVlSocialApiData() = default;

    /// The back-end names of the stored level and experience; none while the settings are absent.
    [[nodiscard]] virtual std::optional<StoredPropertyNames> PropertyNames() const { return std::nullopt; }
    /// The leaderboard of a garage location; empty while the settings are absent.
    [[nodiscard]] virtual std::string GetLeaderboardId(std::int32_t /*locationIndex*/) const { return {}; }
};

}  // namespace faces
