/*
 * Pulls the car sideways toward a lane's line by returning a velocity change for the caller to
 * apply. LaneInput reduces the inputs to a direction, Step turns that into a wanted lane and keeps
 * the lane state, and SideAcceleration supplies the pull for both kinds of steering. Step aims at
 * the lane held when it begins, so a newly taken lane pulls from the next step on. StepAnalogue
 * neither reads nor changes the lane state.
 */
#include "vehicles/detail/LaneSteering.h"

#include "race/gameplay/KorvaneEnvironment.h"

#include <algorithm>
#include <cmath>

namespace vehicles::detail {

// Forced moves are used up by the call that reads them; both set at once cancel out to 0.
int LaneSteering::LaneInput(bool& goOneLaneDx, bool& goOneLaneSx, bool inputLeft, bool inputRight) {
    if (goOneLaneDx) {
        const int d = goOneLaneSx ? 0 : 1;
        goOneLaneDx = false;
        goOneLaneSx = false;
        return d;
    }
    if (goOneLaneSx) {
        goOneLaneDx = false;
        goOneLaneSx = false;
        return -1;
    }
    return (inputRight ? 1 : 0) + (inputLeft ? -1 : 0);
}

std::int32_t LaneSteering::WantedLane(int d) const {
    if (d > 0 && currentLane < 4) {
        return currentLane + 1;
    }
    if (d < 0 && currentLane > 0) {
        return currentLane - 1;
    }
    return currentLane;
}

// The wide threshold is tested first, so the weak pull covers only the band between the two. With
// the default tuning, dx 0.8 gives 1.5 * 180 = 270, 0.3 gives 60 and 0.05 gives 0.
float LaneSteering::SideAcceleration(float dx, float acc, float acc2, float ratio, const Tuning& tuning) {
    if (dx > tuning.laneDelta) {
        return ratio * acc;
    }
    if (dx < -tuning.laneDelta) {
        return -ratio * acc;
    }
    if (dx > tuning.laneDelta2) {
        return ratio * acc2;
    }
    if (dx < -tuning.laneDelta2) {
        return -ratio * acc2;
    }
    return 0.0f;
}

LaneSteering::Result LaneSteering::Step(int d, float x, float vx, float z, float tokenWidth, float dt,
                                        const Tuning& tuning) {
    Result result;
    const auto lane = static_cast<std::size_t>(std::clamp(currentLane, 0, 4));
    const float targetX = KorvaneEnvironment::lanes[lane] * tokenWidth * 0.5f;
    const float dx = targetX - x;
    isOnLane = std::fabs(dx) < 0.5f;
    const std::int32_t wanted = WantedLane(d);
    if (isChangingLane < 0 && wanted != currentLane) {
        isChangingLane = currentLane;
    } else if (isChangingLane >= 0 && wanted == currentLane) {
        // From lane 2, a press to the right takes lane 3; once the input is released this reports
        // 1, or 0 if the car went back.
        result.laneChanged = std::abs(isChangingLane - currentLane);
        isChangingLane = -1;
    }
    if (isOnLane) {
        // Equal lanes afterwards mean no change is under way, which LateralCollision relies on.
        prevLane = currentLane;
        currentLane = wanted;
    } else if (wanted == prevLane) {
        currentLane = wanted;  // off the lane the car only turns back
    }
    const float span = tuning.endSideAccLane - tuning.startSideAccLane;
    // A zero span counts as full progress instead of dividing by 0.
    const float progress = span != 0.0f ? std::clamp((z - tuning.startSideAccLane) / span, 0.0f, 1.0f) : 1.0f;
    const float ratio = tuning.minSideAccRatio + (tuning.maxSideAccRatio - tuning.minSideAccRatio) * progress;
    const float a = SideAcceleration(dx, tuning.sideAcc, tuning.sideAcc2, ratio, tuning);
    result.deltaVx = dt * a - dt * tuning.grip * vx;
    return result;
}

LaneSteering::Result LaneSteering::StepAnalogue(int d, float x, float vx, float tokenWidth, float dt,
                                                const Tuning& tuning) const {
    Result result;
    const float left = KorvaneEnvironment::lanes.front() * tokenWidth * 0.5f;
    const float right = KorvaneEnvironment::lanes.back() * tokenWidth * 0.5f;
    const float targetX = d > 0 ? right : (d < 0 ? left : x);
    const float a = SideAcceleration(targetX - x, tuning.planeSideAcc, tuning.planeSideAcc2, tuning.minSideAccRatio,
                                     tuning);
    result.deltaVx = dt * a - dt * tuning.grip * vx;
    if (x < left) {
        result.clampX = left;
    } else if (x > right) {
        result.clampX = right;
    }
    return result;
}

void LaneSteering::LateralCollision() {
    if (currentLane == prevLane) {
        currentLane = currentLane < 2 ? currentLane + 1 : currentLane - 1;
    } else {
        currentLane = prevLane;
    }
}

}  // namespace vehicles::detail
