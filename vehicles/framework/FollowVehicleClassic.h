#pragma once

#include <cstdint>

#include "core/XOLMath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/math/Quaternion.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"
#include "vehicles/VehicleUtils.h"

class VehicleTrackData;

// A chase camera state for the framework vehicles (the states of a FiniteStateMachine on the camera send
// its Enter, Exec and Exit messages): it rides behind the followed vehicle along the road's direction (or the
// vehicle's), turning yawMultiplier of the way towards the vehicle's own heading, banking with the drift
// (rollMultiplier radians per m/s, rollValue of it shown), pulling back and tilting down (pitchValue radians
// per unit of extra distance) with speed, sliding aside with the drift, shaking on request and, with
// rayCheck, staying in front of whatever stands between it and the vehicle.
class FollowVehicleClassic final : public engine::Component {
public:
    static constexpr float MaxAngle = 0.3f * XOL::Math::XOLMath::PI;  // radians of yaw or roll at most

    FollowVehicleClassic() = default;
    FollowVehicleClassic(const FollowVehicleClassic& other);

    // Scene settings.
    engine::Handle<engine::Object> vehicle;
    engine::Handle<VehicleTrackData> trackData;
    engine::Vector3 pivotOffset{0.0f, 1.0f, 0.0f};    // from the vehicle's pivot, in the camera's frame
    engine::Vector3 sourceOffset{0.0f, 1.2f, -5.0f};  // where the camera sits from the pivot, scaled by offset
    engine::Vector3 targetOffset{0.0f, 0.5f, 3.0f};   // where it looks from the pivot
    float yawMultiplier = 0.1575f;
    float latOffsetMult = 0.0135f;
    float rollMultiplier = 0.125f;
    float offsetBase = 0.95f;
    float offsetMultiplier = 0.00315f;
    float offsetMaxSpeed = 205.0f * VehicleUtils::ToMetersPerSecs;
    bool tokenOrientation = true;
    float pitchValue = 0.36f;
    float rollValue = 0.1f;
    bool useWheels = true;
    bool rayCheck = false;
    float rayCheckRadius = 0.3f;
    float rayCheckOffset = 0.02f;
    std::uint32_t rayCheckMask = engine::PhysicsLayers::kDefaultRaycastLayers;
    float smoothing = 6.0f;

    // Messages (from the camera's state machine, with its clock's time).
    void OnFollowVehicleClassicEnter(float time);
    void OnFollowVehicleClassicExec(float time);
    void OnFollowVehicleClassicExit(float /*time*/) {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnFollowVehicleClassicEnter", &FollowVehicleClassic::OnFollowVehicleClassicEnter>,
        engine::Answer<"OnFollowVehicleClassicExec", &FollowVehicleClassic::OnFollowVehicleClassicExec>,
        engine::Answer<"OnFollowVehicleClassicExit", &FollowVehicleClassic::OnFollowVehicleClassicExit>>{};

    /// A shake from `time` for `duration` seconds of `intensity` metres, fading out when progressive; taken
    /// when the shake under way has ended or is not stronger.
    bool StartNoise(float time, float duration, bool progressive, float intensity);

    // State, for those who look.
    [[nodiscard]] float YawAngle() const { return yawAngle; }
    [[nodiscard]] float RollAngle() const { return rollAngle; }
    [[nodiscard]] float Offset() const { return offset; }
    [[nodiscard]] float LatOffset() const { return latOffset; }
    [[nodiscard]] engine::Vector3 Noise() const { return noise; }
    [[nodiscard]] engine::Vector3 Target() const { return target; }

private:
    [[nodiscard]] engine::Vector3 Pivot(const engine::Object& followed) const;
    [[nodiscard]] static engine::Vector3 VelocityOf(const engine::Object& followed);

    float yawAngle = 0.0f;
    float rollAngle = 0.0f;
    float offset = 1.0f;
    float latOffset = 0.0f;
    engine::Quaternion prevRotation{};
    bool firstFrame = true;
    engine::Vector3 noise{};
    float noiseTimer = -1.0f;  // when the shake under way ends; -1: none
    float noiseIntensity = 1.0f;
    float noiseDuration = 1.0f;
    bool noiseProgressive = false;
    engine::Vector3 tokenTangent{0.0f, 0.0f, 1.0f};
    engine::Vector3 rayCheckSourceOffset{};
    engine::Vector3 target{};
    engine::RandomStream random{"FollowVehicleClassic"};
};
