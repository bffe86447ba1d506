#pragma once

#include "race/gameplay/KorvaneEnvironment.h"

#include "faces/PoliceBehaviourTypes.h"

#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

// How the spawner brings in a wave of pursuers, used by the spawner: each car's turn in the wave, where it
// enters (behind the player's car, or ahead of it in its line), the lane it drives in, which cars a finished
// one sends in next, and the road's layout while a tank is about. Plain arithmetic; the spawner places the
// cars and sends their messages.
namespace race::detail {

class PursuerSchedule {
public:
    using EnterStyle = PoliceBehaviourTypes::EnterStyle;
    using Layout = KorvaneEnvironment::TrafficDirectionConfiguration;

    static constexpr float kBehindFirst = 10.0f;   // metres behind the car of a wave's first from behind
    static constexpr float kBehindSpacing = 40.0f;
    static constexpr float kAheadSpacing = 30.0f;  // between the cars of a wave from the front, 200 m ahead

    /// The index-th car of a wave of `quantity` waits for this turn; the last placed goes first.
    [[nodiscard]] static int Turn(int index, int quantity) { return quantity - 1 - index; }
    /// A finished car sends in the cars whose turn is next to its own.
    [[nodiscard]] static bool NextInLine(int myTurn, int finishedTurn);
    /// Where the index-th car of a wave enters, for the player's car at `car`.
    [[nodiscard]] static engine::Vector3 EnterPosition(EnterStyle style, engine::Vector3 car, int index);
    /// A pursuer's or the helicopter's lane: the free one found, else (every lane closed or held) any lane but
    /// the player's own, drawn, since it still needs a lane to drive in.
    [[nodiscard]] static int Lane(int freeLane, int playerLane, engine::RandomStream& random);
    /// The layout while a tank shoots: the centre lane kept free, oncoming lanes kept where the place has them.
    [[nodiscard]] static Layout TankLayout(KorvaneEnvironment::Environments environment);
    /// A layout a tank set, which is not worth keeping to restore.
    [[nodiscard]] static bool IsTankLayout(Layout layout);
};

}  // namespace race::detail
