#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Object;
}

// The object work of putting a new car in the player's place, for the race controller: what it reads of
// the car going away, and the hand-over of the "Player" tag, the pose and the driving state. The
// controller decides where the new car starts and how fast; this only carries it out.
namespace race::detail {

class PlayerCarSwap final {
public:
    /// What the controller needs of the car it replaces.
    struct OldCar {
        bool exists = false;
        bool turboOn = false;
        bool stopping = false;
        bool shieldOn = false;
        bool dead = false;
        float forwardSpeed = 0.0f;  // m/s
        engine::Vector3 velocity{};
        float topSpeed = 0.0f;      // km/h
        engine::Vector3 startDistance{};
        int lane = 2;
        engine::Vector3 position{};
    };

    PlayerCarSwap() = delete;

    [[nodiscard]] static OldCar Read(const engine::Object* oldCar);
    /// The old car is deactivated and untagged (and destroyed at the end of the frame); the new one is
    /// tagged and named "Player", activated, put at the start position and reset with the old car's top
    /// speed, start distance and lane and the given velocity.
    static void HandOver(engine::Object* oldCar, engine::Object& newCar, const OldCar& old,
                         engine::Vector3 startPosition, engine::Vector3 velocity);
};

}  // namespace race::detail
