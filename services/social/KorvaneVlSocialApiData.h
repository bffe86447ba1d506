#pragma once

#include "faces/IKorvaneVlSocialApiData.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's settings for the social back end, set in the scene: the back-end names of the stored level and
// experience and one leaderboard id per location. Registers itself as the instance (and its face) when it
// wakes. The players' pictures come with the online services' screens.
class KorvaneVlSocialApiData final : public engine::Component, public faces::IKorvaneVlSocialApiData {
public:
    /// The settings, or null when none exist.
    [[nodiscard]] static KorvaneVlSocialApiData* Instance();

    // Scene settings.
    std::string levelPropertyName;
    std::string experiencePropertyName;
    std::vector<std::string> leaderboardIds;  // by location index (Europe 0, Asia 1, NY 2, USA 3)

    /// The leaderboard of a location; an index outside the list is logged and gives an empty id.
    [[nodiscard]] std::string GetLeaderboardId(std::int32_t locationIndex) const override;
    /// A text longer than maximum + 1 characters becomes its first maximum characters and "...".
    [[nodiscard]] static std::string TrimStringAtMaxChars(std::string_view text, std::size_t maximum);
    /// Refreshes the player's social picture; there is none to refresh in this build.
    void OnFacebookPictureAvailable() {}

    // Face.
    [[nodiscard]] std::optional<StoredPropertyNames> PropertyNames() const override {
        return StoredPropertyNames{levelPropertyName, experiencePropertyName};
    }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};
