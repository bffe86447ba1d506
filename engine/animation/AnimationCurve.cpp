/*
 * Turns a list of keys into a function of time. The constructor drops unusable keys, sorts the
 * rest and precomputes slopes, in that order, and Evaluate relies on the sorting for its binary
 * search. Times outside the keys hold the nearest end value.
 */
#include "engine/animation/AnimationCurve.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Key> k, Interpolation mode) : interpolation(mode) {
    const auto bad = std::remove_if(k.begin(), k.end(), [](const Key& key) {
        return !std::isfinite(key.time) || !std::isfinite(key.value);
    });
    if (bad != k.end()) {
        Log::Warning("AnimationCurve", "keys with a non-finite time or value are dropped");
        k.erase(bad, k.end());
    }
    // Stable, so keys sharing a time keep their given order and form a jump from the first value
    // to the last.
    std::stable_sort(k.begin(), k.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    keys = std::move(k);
    ComputeTangents();
}

// An inner key gets the slope between its two neighbours; the end keys keep 0, so a smooth curve
// levels off there. Keys (0, 0), (1, 2), (2, 2) give the middle one (2 - 0) / 2 = 1. Neighbours
// sharing one time also leave 0, which avoids dividing by zero.
void AnimationCurve::ComputeTangents() {
    tangents.assign(keys.size(), 0.0f);
    for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
        const float span = keys[i + 1].time - keys[i - 1].time;
        if (span > 0.0f) {
            tangents[i] = (keys[i + 1].value - keys[i - 1].value) / span;
        }
    }
}

float AnimationCurve::Evaluate(float time, Interpolation mode) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (!(time > keys.front().time)) {  // also NaN
        // At the first time itself, the last of the keys sharing it (a jump at the start).
        const auto last = std::upper_bound(keys.begin(), keys.end(), keys.front().time,
                                           [](float t, const Key& key) { return t < key.time; });
        // With keys (0, 1) and (0, 5), time -1 gives 1 and time 0 gives 5.
        return !(time < keys.front().time) ? std::prev(last)->value : keys.front().value;
    }
    // The last key at or before time; the segment to the next key has a positive length.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    if (next == keys.end()) {
        return keys.back().value;
    }
    // The time is past the first key here, so next is at least the second one and the subtraction
    // cannot wrap.
    const auto i = static_cast<std::size_t>(std::distance(keys.begin(), next)) - 1;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    switch (mode) {
        case Interpolation::Constant:
            return a.value;
        case Interpolation::Linear: {
            const float s = (time - a.time) / (b.time - a.time);
            return a.value + (b.value - a.value) * s;
        }
        // Cubic Hermite blend. Slopes are per unit of time, so they are scaled by h to fit s,
        // which runs from 0 to 1. For the keys (0, 0), (1, 2), (2, 2) at time 0.5, this gives 0.5
        // * 2 - 0.125 * 1 = 0.875.
        case Interpolation::Smooth: {
            const float h = b.time - a.time;
            const float s = (time - a.time) / h;
            const float s2 = s * s;
            const float s3 = s2 * s;
            const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
            const float h10 = s3 - 2.0f * s2 + s;
            const float h01 = -2.0f * s3 + 3.0f * s2;
            const float h11 = s3 - s2;
            const float ta = i < tangents.size() ? tangents[i] : 0.0f;
            const float tb = i + 1 < tangents.size() ? tangents[i + 1] : 0.0f;
            return h00 * a.value + h10 * h * ta + h01 * b.value + h11 * h * tb;
        }
    }
    // Reached only when mode holds none of the enum's handled values.
    return a.value;
}

}  // namespace engine
