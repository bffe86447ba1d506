#pragma once

#include "content/race/RoadLook.h"
#include "content/race/SceneryKit.h"

#include <string_view>

// The scenery of each road block style: "eu_city", "eu_uptown", "eu_beach", "ny_city", "ny_bridge",
// "ny_harbour", "us_desert", "us_canyon", "us_smalltown", "as_oldcity", "as_downtown", "as_bridge", the
// tunnels ("tunnel", "tunnel_in", "tunnel_out"), and "junction:" + a style for the street where the road forks. A style builds the
// same scenery for the same seed; an unknown style gets a bare street.
namespace content {

class SceneryStyles {
public:
    SceneryStyles() = delete;

    static void Dress(std::string_view style, SceneryKit& kit, SceneryParts& parts);
};

}  // namespace content
