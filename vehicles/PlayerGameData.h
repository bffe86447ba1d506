#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

// A garage car's catalogue values on its template: its name and the statistic levels it starts from. The
// car's driving raises the saved upgrade levels to these minimums; the maximums are read by nobody.
class PlayerGameData final : public engine::Component {
public:
    PlayerGameData() = default;
    PlayerGameData(const PlayerGameData& other) = default;

    std::string carName;
    std::int32_t minAcceleration = 0, maxAcceleration = 10;
    std::int32_t minMaxSpeed = 0, maxMaxSpeed = 10;
    std::int32_t minResistance = 0, maxResistance = 10;
    std::int32_t minTurboSpeed = 0, maxTurboSpeed = 10;
};
