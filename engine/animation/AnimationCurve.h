#pragma once

#include <initializer_list>
#include <vector>

// A keyframed float over time: linear between keys, smooth (cubic Hermite with automatic tangents: each inner
// key takes the slope between its neighbours, the end keys are flat, so a two-key curve eases in and out),
// or constant (each key's value holds until the next key, for on/off states). Before the first key the curve
// holds the first value, after the last the last. Keys sharing a time make a jump; at that time the later
// key's value holds. A plain value.
namespace engine {

class AnimationCurve {
public:
    enum class Interpolation { Linear = 0, Smooth = 1, Constant = 2 };

    struct Key {
        float time = 0.0f;   // seconds
        float value = 0.0f;
    };

    AnimationCurve() = default;
    /// Keys in any order (sorted by time, keeping the given order among equal times); non-finite keys are
    /// dropped with a warning.
    explicit AnimationCurve(std::vector<Key> keys, Interpolation interpolation = Interpolation::Linear);
    static AnimationCurve Linear(std::initializer_list<Key> keys) {
        return AnimationCurve(keys, Interpolation::Linear);
    }
    static AnimationCurve Smooth(std::initializer_list<Key> keys) {
        return AnimationCurve(keys, Interpolation::Smooth);
    }
    static AnimationCurve Constant(std::initializer_list<Key> keys) {
        return AnimationCurve(keys, Interpolation::Constant);
    }

    /// 0 for a curve without keys.
    [[nodiscard]] float Evaluate(float time) const { return Evaluate(time, interpolation); }
    /// The same keys read with another interpolation (a curve that drives an on/off state reads constant).
    [[nodiscard]] float Evaluate(float time, Interpolation mode) const;

    [[nodiscard]] const std::vector<Key>& Keys() const { return keys; }
    [[nodiscard]] Interpolation GetInterpolation() const { return interpolation; }
    [[nodiscard]] bool Empty() const { return keys.empty(); }
    /// Time of the last key; 0 without keys.
    [[nodiscard]] float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

private:
    void ComputeTangents();

    std::vector<Key> keys;
    std::vector<float> tangents;  // value per second at each key, for Smooth
    Interpolation interpolation = Interpolation::Linear;
};

}  // namespace engine
