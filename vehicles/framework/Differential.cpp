/*
 * Turns the two sides' speeds into the input shaft's speed and the input torque into theirs, with
 * UpdateDriveshaftSpeed storing the speeds that UpdateWheelTorques needs for its slip torque.
 */
#include "vehicles/framework/Differential.h"

#include <algorithm>

namespace XOL::Racing {

float Differential::UpdateDriveshaftSpeed(float sideA, float sideB) {
    speedA = sideA;
    speedB = sideB;
    const float split = std::clamp(torqueSplit, 0.0f, 1.0f);
    driveshaftSpeed = (sideA * split + sideB * (1.0f - split)) * finalDrive;
    return driveshaftSpeed;
}

void Differential::UpdateWheelTorques(float torqueIn) {
    const float split = std::clamp(torqueSplit, 0.0f, 1.0f);
    const float total = torqueIn * finalDrive;
    float moved = antiSlip * (speedA - speedB);
    if (antiSlipTorque > 0.0f) {
        moved = std::clamp(moved, -antiSlipTorque, antiSlipTorque);
    }
    const float keep = std::clamp(antiSlipTorqueDecCoeff, 0.0f, 1.0f);
    movedTorque = movedTorque * keep + moved * (1.0f - keep);
    // With 40 N m moved, A loses 20 and B gains 20, so the sum stays total.
    torqueA = total * split - movedTorque * 0.5f;
    torqueB = total * (1.0f - split) + movedTorque * 0.5f;
}

}  // namespace XOL::Racing
