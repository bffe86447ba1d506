#pragma once

#include <cstdint>
#include <optional>

// What a contact does to a car on the road other than the player's (traffic, trucks, pursuers), decided from
// numbers and flags only: whether it is ignored, passed on to the other car, shoves the car a lane aside,
// knocks it wobbling or blows it up, and which missions it counts. The car's kinematics component reads the
// contact, asks here and applies the answer.
namespace vehicles::detail {

struct OpponentCollisionRules {
    /// The contact and the car's state when it began.
    struct Contact {
        float normalX = 0.0f;     // the first contact point's normal
        std::int32_t lane = 2;    // the car's current lane
        std::int32_t lanes = 5;
        float now = 0.0f;         // master clock seconds
        bool isTruck = false;
        bool isBadGuy = false;    // a pursuer
        bool wandering = false;
        bool changingLaneCollision = false;  // already being shoved to the next lane
        bool wrongDirection = false;         // the car's lane is an oncoming one
        float lastCollisionTime = -1.0f;
        float lastLateralCollisionTime = -1.0f;
        float backCollisionTime = -1.0f;
        // The other body.
        bool otherIsPlayer = false;
        bool otherIsTruck = false;
        bool otherIsBadGuy = false;
        bool otherIsMine = false;
        bool playerJumping = false;  // the other is the player's car, in a jump
        bool playerDead = false;
    };

    /// How the sideways acceleration changes.
    enum class SideAcc { Keep = 0, Restore = 1, Wobble = 2 };

    /// The answer, applied in the order of its fields.
    struct Response {
        bool moveAwayTrafficMission = false;
        bool bumpOnTrafficMission = false;
        bool destroyTrafficMission = false;
        bool tellOtherLateral = false;  // "OnTruckLateralcollision" to the other body
        bool letJumperOver = false;     // the car becomes a trigger and the jump's end is handled at once
        std::optional<float> backCollisionTime;
        std::optional<float> lastCollisionTime;
        std::optional<float> lastLateralCollisionTime;
        std::optional<float> lateralCollisionTime;  // shared by every car: the player was shoved twice lately
        SideAcc sideAcc = SideAcc::Keep;
        std::optional<std::int32_t> lane;           // shoved to this lane
        bool destroyedCarEvents = false;
        bool reward = false;                        // the crash pays the player coins
        bool stopBody = false;
        bool explode = false;
        float impulseX = 0.0f;                      // a sideways impulse
        bool knockImpulse = false;                  // a sideways impulse of kKnockImpulse, side drawn
        bool contactEffects = false;
    };

    static constexpr float kShoveImpulse = 4000.0f;
    static constexpr float kKnockImpulse = 2500.0f;
    static constexpr float kWobbleSideAcc = 20.0f;
    static constexpr float kWobbleTime = 1.5f;

    /// A contact whose normal points mostly along x is a side contact.
    [[nodiscard]] static bool IsSide(float normalX);
    [[nodiscard]] static Response Decide(const Contact& contact);
    /// The knock's impulse along x for a draw in [0, 100).
    [[nodiscard]] static float KnockImpulse(std::int32_t draw) { return draw <= 50 ? kKnockImpulse : -kKnockImpulse; }
};

}  // namespace vehicles::detail
