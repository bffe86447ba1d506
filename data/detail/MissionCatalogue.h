#pragma once

#include "data/DriverMission.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace data::detail {

// The fixed tables of single-run missions: the 42 missions of the catalogue and the four first-time missions
// of the very first game, in table order, with their texts translated through the function given.
class MissionCatalogue {
public:
    using Translate = std::function<std::string(std::string_view key)>;

    MissionCatalogue() = delete;

    [[nodiscard]] static std::vector<DriverMission::Definition> Catalogue(const Translate& translate);
    [[nodiscard]] static std::vector<DriverMission::Definition> FirstTimeMissions(const Translate& translate);
};

}  // namespace data::detail
