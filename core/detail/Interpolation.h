#pragma once

#include "core/XOLMath.h"
#include "engine/platform/Log.h"

#include <cstddef>
#include <span>
#include <string_view>

// The arithmetic shared by the lerp, mix and PID implementations of the vector types (private to core/).
namespace XOL::Math::detail {

template <typename T>
T ClampedLerp(T a, T b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}

/// Sum of values[indices[k]] x ratios[k]; an index outside the buffer is skipped with a warning, and extra
/// entries of the longer of indices and ratios are ignored.
template <typename T>
T WeightedSum(std::span<const T> values, std::span<const int> indices, std::span<const float> ratios,
              std::string_view category) {
    T sum{};
    const std::size_t count = indices.size() < ratios.size() ? indices.size() : ratios.size();
    for (std::size_t k = 0; k < count; ++k) {
        const int index = indices[k];
        if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
            engine::Log::Warning(category, "mix index out of range; entry skipped");
            continue;
        }
        sum = sum + values[static_cast<std::size_t>(index)] * ratios[k];
    }
    return sum;
}

template <typename T>
T PidForce(T current, T target, float dt, float P, float I, float D, T& prevError, T& errorIntegral) {
    if (dt < XOLMath::Epsilon) {
        return T{};  // no time has passed: no derivative to take and nothing to integrate
    }
    const T error = target - current;
    const T derivative = (error - prevError) / dt;
    prevError = error;
    errorIntegral = errorIntegral + error * dt;
    return error * P + errorIntegral * I + derivative * D;
}

}  // namespace XOL::Math::detail
