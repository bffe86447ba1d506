#pragma once

#include <cstdint>

// The pursuer's enumerations, declared apart from the police component so the enemies manager and the
// spawner (below the vehicles) can carry them. PoliceBehaviour derives from this type, so
// PoliceBehaviour::EnterStyle and PoliceBehaviourTypes::EnterStyle are the same enumeration.
class PoliceBehaviourTypes {
public:
    enum class EnterStyle : std::int32_t {
        FromBehind = 0,
        FromFront = 1,
    };

    enum class EnemyState : std::int32_t {
        Approaching = 0,
        KeepDistance = 1,
        GoAway = 2,
        CanBeDestroyed = 3,
        WaitingMyTurn = 4,
    };

protected:
    PoliceBehaviourTypes() = default;
};
