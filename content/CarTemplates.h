#pragma once

#include "faces/GameDataTypes.h"

#include <string>

namespace engine {
class World;
}

// The templates of the race's cars and effects, built by code: the twenty garage cars (each named after
// its car id, "Car_1_europe" ...), the effects they carry (turbo flames, draft streams, slipstream, shield,
// magnet, landing blast, dirt dust), the six slipstream effects of the race controller and the countdown's
// checkpoint gate. Registered with the world; each is built on its first use.
namespace content {

class CarTemplates {
public:
    static constexpr const char* kCheckpoint = "Checkpoint";
    /// The slipstream effect templates "Fx_Slipstream1" to "Fx_Slipstream6".
    [[nodiscard]] static std::string SlipstreamEffect(int number);

    static void Register(engine::World& world);
};

}  // namespace content
