#pragma once

#include <cstdint>

// The carrier truck's enumeration of the special vehicles it hands over, declared apart from the truck so
// the unlocking rules can use it. TruckBehaviour derives from this type, so TruckBehaviour::TrasformType and
// TruckBehaviourTypes::TrasformType are the same enumeration.
class TruckBehaviourTypes {
public:
    enum class TrasformType : std::int32_t {
        None = -1,
        Bigfoot = 0,
        Tank = 1,
        Firetruck = 2,
        Ufo = 3,
        Plane = 4,
        Count = 5,
    };

protected:
    TruckBehaviourTypes() = default;
};
