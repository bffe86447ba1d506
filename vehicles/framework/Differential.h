#pragma once

// A differential: the final drive between its input shaft and its two sides, with a limited slip that moves
// torque from the faster side to the slower one. The central differential of an all-wheel drive splits
// between the front and rear differentials by torqueSplit instead of in halves.
namespace XOL::Racing {

class Differential {
public:
    float finalDrive = 3.7f;               // input turns per side turn; 1 for the central one
    float antiSlip = 0.0f;                 // N m per rad/s of speed difference between the sides
    float antiSlipTorque = 0.0f;           // the most it moves, N m; 0: no limit
    float antiSlipTorqueDecCoeff = 0.0f;   // 0..1: share of the moved torque kept from the step before
    float torqueSplit = 0.5f;              // share of the input torque to side A (left, or front)

    /// The input shaft's speed for the two sides' speeds (rad/s), and remembers them.
    float UpdateDriveshaftSpeed(float sideA, float sideB);
    [[nodiscard]] float DriveshaftSpeed() const { return driveshaftSpeed; }
    /// Splits the input torque into the two sides' torques.
    void UpdateWheelTorques(float torqueIn);
    [[nodiscard]] float TorqueA() const { return torqueA; }
    [[nodiscard]] float TorqueB() const { return torqueB; }

private:
    float speedA = 0.0f;
    float speedB = 0.0f;
    float torqueA = 0.0f;
    float torqueB = 0.0f;
    float driveshaftSpeed = 0.0f;
    float movedTorque = 0.0f;
};

}  // namespace XOL::Racing
