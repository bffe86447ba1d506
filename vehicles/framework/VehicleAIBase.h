#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/Vector3.h"
#include "vehicles/framework/VehicleInputs.h"

class Token;
class VehicleAISensor;
class VehicleTrackData;
namespace XOL::Racing {
class IVehiclePhysics;
}  // namespace XOL::Racing

// The racing AI's driving: it steers for targetPosition (set by a higher AI such as VehicleRaceAI) and holds
// the speed the road allows (the grip's limit in the curve under it and those ahead within braking
// distance, times its skill, capped by targetSpeed), backing out after it has been stuck. The vehicle model
// reads it as its input component, calling UpdateInputs each physics step.
class VehicleAIBase : public VehicleInputs {
public:
    VehicleAIBase() = default;
    VehicleAIBase(const VehicleAIBase& other);

    // Scene settings.
    bool enableAtStart = false;
    engine::Handle<VehicleAISensor> sensor;
    float skill = 1.0f;                  // share of the road's speed limit it dares
    engine::Vector3 targetPosition{};    // where it steers
    float targetSpeed = -1.0f;           // m/s cap; negative: none
    float minSpeedDelta = 1.0f;          // m/s too fast before it brakes
    float maxSpeedDelta = 4.0f;          // m/s too fast or slow for full brake or throttle
    float brakeDistanceThreshold = 10.0f;  // m added to the stopping distance it looks ahead
    bool forceBrake = false;
    float timeInRearAfterStuck = 3.5f;   // s backing out
    float timeToStartStuck = 2.0f;       // s slow on the ground before it counts as stuck

    // Messages.
    void SetAIEnabled(bool on) { SetEnabled(on); }
    void DisableInputs() { SetEnabled(false); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"SetAIEnabled", &VehicleAIBase::SetAIEnabled>,
                        engine::Answer<"DisableInputs", &VehicleAIBase::DisableInputs>>{};

    void Awake() override;

    // VehicleInputs: what it computed.
    [[nodiscard]] float Throttle() const override { return throttle; }
    [[nodiscard]] float Steering() const override { return steering; }
    [[nodiscard]] bool Handbrake() const override { return false; }
    void UpdateInputs() override;

    [[nodiscard]] bool IsStuck() const { return isStuck; }
    /// Throttle, steering and the stuck state back to zero.
    void Reset();
    void ResetStuck();
    /// Stuck at once: it backs out from now.
    void ForceStuck();

    /// m/s the grip allows on a token (a straight one counts as a curve of 10 km), for this vehicle.
    [[nodiscard]] float GetLimitSpeed(const Token* token) const;
    /// Metres to slow from speed a to speed b (m/s) at the grip's and the air's full braking.
    [[nodiscard]] float GetBrakeDistance(float a, float b) const;
    [[nodiscard]] float Gain() const { return gain; }
    [[nodiscard]] XOL::Racing::IVehiclePhysics* VehiclePhysics() const;
    [[nodiscard]] VehicleTrackData* TrackData() const { return trackData.Get(); }

    /// The look-ahead never reaches further than this (a vehicle without grip would look ahead forever).
    static constexpr float kMaxLookAhead = 2000.0f;

protected:
    [[nodiscard]] float ComputeThrottle(float current, float brake, float gainValue, float dt) const;
    [[nodiscard]] float ComputeSteering(engine::Vector3 target) const;
    /// The token `distance` metres further along the vehicle's way, or null off the track.
    [[nodiscard]] virtual const Token* TokenAhead(float distance) const;

private:
    engine::Handle<VehicleTrackData> trackData;
    engine::Handle<engine::Component> vehiclePhysics;  // the model on its object, as IVehiclePhysics
    float gain = 0.0f;  // kept for inspection
    float isStuckTimer = 0.0f;
    bool isStuck = false;
    float rearTime = 0.0f;
    bool warnedSpeedDelta = false;
};
