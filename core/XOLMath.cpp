#include "core/XOLMath.h"

#include "core/XOLBounds.h"

#include <algorithm>

namespace XOL::Math {
namespace {

constexpr float kMinSmoothTime = 0.0001f;
// The approach is asymptotic: without this, floats would creep towards the target for ever. Within this
// fraction of the target's size (at least of 1) it has arrived.
constexpr float kArrival = 1e-5f;

/// The decay of a critically damped spring over one step, exp(-omega dt), as the polynomial that stays
/// accurate for the step sizes of a frame and never goes negative.
float Decay(float omega, float deltaTime) {
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

XOLMath::ClipStatus XOLMath::GetClipStatus(const XOLBounds& a, const XOLBounds& b) {
    if (a.Contains(b)) {
        return ClipStatus::Inside;
    }
    return a.Intersect(b) ? ClipStatus::Overlapping : ClipStatus::Outside;
}

float XOLMath::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                          float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return current;  // no time passed; also keeps the velocity finite (it is divided by nothing)
    }
    smoothTime = Max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega, deltaTime);
    // A far target is brought within maxSpeed * smoothTime, which caps the speed the spring reaches.
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;
    const bool passed = (target - current > 0.0f) == (output > target);
    if (passed || Abs(output - target) <= kArrival * Max(1.0f, Abs(target))) {
        output = target;  // stop on it rather than pass it or creep on
        currentVelocity = 0.0f;
    }
    return output;
}

engine::Vector3 XOLMath::SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                                    engine::Vector3& currentVelocity, float smoothTime, float maxSpeed,
                                    float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = Max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega, deltaTime);
    engine::Vector3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrLength = change.SqrMagnitude();
    if (sqrLength > maxChange * maxChange) {
        change = change * (maxChange / std::sqrt(sqrLength));
    }
    const engine::Vector3 goal = current - change;
    const engine::Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    engine::Vector3 output = goal + (change + temp) * decay;
    // Passed the target when the step's end lies beyond it along the way from the start.
    const bool passed = engine::Vector3::Dot(target - current, output - target) > 0.0f;
    const float arrival = kArrival * Max(1.0f, target.Magnitude());
    if (passed || (output - target).SqrMagnitude() <= arrival * arrival) {
        output = target;
        currentVelocity = {};
    }
    return output;
}

}  // namespace XOL::Math
