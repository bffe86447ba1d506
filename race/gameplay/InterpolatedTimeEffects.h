#pragma once

#include "core/Manager.h"
#include "core/TimeSource.h"

#include "engine/scene/Messages.h"

#include <deque>
#include <memory>

// Slow motion: changes the master clock's time multiplier and the engine's physics step together along a
// queue of linear ramps, measured on a clock of its own that slow motion does not slow. A singleton on the
// race controller's object (which adds it when it wakes); the tutorial uses it to freeze the action.
class InterpolatedTimeEffects final : public Manager<InterpolatedTimeEffects> {
public:
    /// One ramp of the time multiplier, measured on `timesource`.
    struct InterpEffect {
        float duration = 0.0f;
        float timeFactorStart = 1.0f;
        float timeFactorEnd = 1.0f;
        float startTime = 0.0f;         // the clock's total time when the ramp was made
        std::shared_ptr<XOL::Core::TimeSource> timesource;
        float prevFixedDeltaTime = 0.0f;  // the physics step when the ramp was made

        InterpEffect(float duration, float start, float end, std::shared_ptr<XOL::Core::TimeSource> clock,
                     float fixedDeltaTime);
    };

    InterpolatedTimeEffects() = default;
    /// A copy makes its own clock and queue.
    InterpolatedTimeEffects(const InterpolatedTimeEffects& other) : Manager<InterpolatedTimeEffects>(other) {}
    ~InterpolatedTimeEffects() override;

    [[nodiscard]] static InterpolatedTimeEffects* Instance() { return Get(); }
    /// c × t ÷ d + b.
    [[nodiscard]] static float InterpLinear(float t, float b, float c, float d) { return c * t / d + b; }

    /// Appends a ramp from one time multiplier to another over `duration` seconds of real time.
    void AddInterpEffect(float duration, float startFactor, float endFactor);
    /// Empties the queue and ramps from the current multiplier back to 1.
    void ReturnToNormal(float duration);
    /// Multiplier 1 and the original physics step at once; the queue is emptied.
    void RemoveAllInterpEffects();
    /// The master clock runs slower than real time.
    [[nodiscard]] bool IsRallenty() const;
    [[nodiscard]] const std::shared_ptr<XOL::Core::TimeSource>& TimeSource();
    [[nodiscard]] std::size_t PendingEffects() const { return interpEffects.size(); }

    // Messages: slow motion ignores the game's pause.
    void OnPause() {}
    void OnResume() {}
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnPause", &InterpolatedTimeEffects::OnPause>,
                        engine::Answer<"OnResume", &InterpolatedTimeEffects::OnResume>>{};

    void Update() override;
    void OnDestroy() override;

private:
    std::deque<InterpEffect> interpEffects;
    std::shared_ptr<XOL::Core::TimeSource> myTimeSource;
    float baseFixedDeltaTime = -1.0f;
};
