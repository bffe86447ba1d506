#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
struct Material;
}

// The advertising service's tag on one billboard material: the service's base address, its zone, a location
// label and the material to fill. No advertising service is reachable on this platform, so the tag keeps the
// four values and the material keeps its picture.
class AdvertisingTag final : public engine::Component {
public:
    AdvertisingTag() = default;
    AdvertisingTag(const AdvertisingTag& other) = default;

    std::string baseURL;
    std::int32_t zoneId = 0;
    std::string location;
    std::shared_ptr<engine::Material> material;
};
