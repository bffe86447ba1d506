#pragma once

#include <cstdint>
#include <optional>

// The player's car's sideways motion, owned by the car's driving component: which of the five lanes it
// holds or is moving to, and the sideways velocity change of one physics step that pulls it there (or,
// with analogue steering, toward the road's edge it is steered to). Plain data and arithmetic; the car
// applies the change to its body and broadcasts the finished lane changes.
namespace vehicles::detail {

class LaneSteering {
public:
    /// The tuning of the sideways motion (the car template's values).
    struct Tuning {
        float grip = 16.0f;
        float sideAcc = 180.0f;
        float sideAcc2 = 40.0f;
        float planeSideAcc = 180.0f;
        float planeSideAcc2 = 40.0f;
        float laneDelta = 0.5f;
        float laneDelta2 = 0.1f;
        float minSideAccRatio = 1.5f;
        float maxSideAccRatio = 1.5f;
        float startSideAccLane = 400.0f;
        float endSideAccLane = 4800.0f;
    };

    /// One step's outcome.
    struct Result {
        float deltaVx = 0.0f;
        std::optional<std::int32_t> laneChanged;  // lanes moved by a lane change that ended this step
        std::optional<float> clampX;              // analogue steering: the car is put back on this x
    };

    std::int32_t currentLane = 2;
    std::int32_t prevLane = 2;
    bool isOnLane = true;
    std::int32_t isChangingLane = -1;  // the lane where the current change began; -1 when none

    /// The lane input of a step: +1 right, -1 left, 0 none; a forced one-lane move wins over the held inputs.
    [[nodiscard]] static int LaneInput(bool& goOneLaneDx, bool& goOneLaneSx, bool inputLeft, bool inputRight);
    /// The lane the car is pulled to, held or wanted.
    [[nodiscard]] std::int32_t WantedLane(int d) const;
    /// Lane steering. `x`, `vx`, `z`: the car's; `tokenWidth`: the road's width.
    Result Step(int d, float x, float vx, float z, float tokenWidth, float dt, const Tuning& tuning);
    /// Analogue steering between the outer lanes' lines.
    Result StepAnalogue(int d, float x, float vx, float tokenWidth, float dt, const Tuning& tuning) const;

    /// The car was knocked sideways by an opponent: back to the lane it came from, or one lane toward the
    /// centre when it was not changing lanes.
    void LateralCollision();

private:
    [[nodiscard]] static float SideAcceleration(float dx, float acc, float acc2, float ratio, const Tuning& tuning);
};

}  // namespace vehicles::detail
