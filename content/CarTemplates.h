#pragma once

#include "faces/GameDataTypes.h"

#include <array>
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
    /// The special vehicles, in the order of the race controller's cars list after the player's own car
    /// (bigfoot 1 ... plane 5); each template is named after its car id ("Bigfoot", "Tank" ...).
    static constexpr std::array<gamedata::CarId, 5> kSpecialVehicles = {
        gamedata::CarId::Bigfoot, gamedata::CarId::Tank, gamedata::CarId::Firetruck, gamedata::CarId::Ufo,
        gamedata::CarId::Plane};
    /// The slipstream effect templates "Fx_Slipstream1" to "Fx_Slipstream6".
    [[nodiscard]] static std::string SlipstreamEffect(int number);

    static void Register(engine::World& world);
};

}  // namespace content
