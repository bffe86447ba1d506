/*
 * Keeps a playback's play head as an unwrapped time and derives from it, on demand, the share of
 * the clip played and the wrapped time inside it.
 */
#include "engine/animation/AnimationState.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimationState::SetTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning("AnimationState", "\"" + name + "\": a non-finite time is ignored");
        return;
    }
    time = seconds;
    Jumped();
}

float AnimationState::NormalizedTime() const {
    const float length = Length();
    if (length > 0.0f) {
        return time / length;
    }
    return time > 0.0f ? 1.0f : 0.0f;
}

// A clip of no length lands on 0 for every finite value; a non-finite product is refused by
// SetTime.
void AnimationState::SetNormalizedTime(float value) { SetTime(value * Length()); }

void AnimationState::SetSpeed(float value) {
    if (!std::isfinite(value)) {
        Log::Warning("AnimationState", "\"" + name + "\": a non-finite speed is ignored");
        return;
    }
    speed = value;
}

float AnimationState::LocalTime() const {
    const float length = Length();
    if (length <= 0.0f) {
        return 0.0f;
    }
    switch (wrapMode) {
        case AnimationClip::WrapMode::Once:
        case AnimationClip::WrapMode::ClampForever:
            return std::clamp(time, 0.0f, length);
        case AnimationClip::WrapMode::Loop: {
            // fmod keeps the sign of time, so backwards play needs the shift: with length 2, -0.5
            // becomes 1.5.
            const float t = std::fmod(time, length);
            return t < 0.0f ? t + length : t;
        }
        case AnimationClip::WrapMode::PingPong: {
            // One period is there and back: with length 2, time 3 shows 4 - 3 = 1.
            float t = std::fmod(time, 2.0f * length);
            if (t < 0.0f) {
                t += 2.0f * length;
            }
            return t <= length ? t : 2.0f * length - t;
        }
    }
    return 0.0f;
}

}  // namespace engine
