#pragma once

#include <cstdint>
#include <functional>

// Engine time. Real time comes from an injectable source (a steady clock by default, a manual clock in
// tests and headless runs). Each frame turns the real step into a scaled step (clamped to the maximum
// step, times the time scale) and into 0..n physics steps of fixed length.
namespace engine {

class Time {
public:
    using Source = std::function<double()>;  // seconds since start-up

    Time();

    /// Replaces the source of real time; the new source's current value becomes "now".
    void SetSource(Source source);
    /// A manual source that only moves when Advance is called; for tests and headless runs.
    void UseManualSource();
    void Advance(double seconds) { manualNow += seconds; }
    void UseManualSourceIfNeeded() {
        if (!manual) {
            UseManualSource();
        }
    }

    // Read by the game.
    [[nodiscard]] double RealtimeSinceStartup() const;
    [[nodiscard]] std::int64_t FrameCount() const { return frameCount; }
    [[nodiscard]] float DeltaTime() const { return deltaTime; }
    [[nodiscard]] float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    [[nodiscard]] double ScaledTime() const { return scaledTime; }
    [[nodiscard]] double UnscaledTime() const { return unscaledTime; }
    [[nodiscard]] float TimeScale() const { return timeScale; }
    /// Negative values are stored as 0.
    void SetTimeScale(float value) { timeScale = value > 0.0f ? value : 0.0f; }
    [[nodiscard]] float MaximumDeltaTime() const { return maximumDeltaTime; }
    void SetMaximumDeltaTime(float value) { maximumDeltaTime = value > 0.0f ? value : maximumDeltaTime; }
    /// The physics step; 0 (or less) means no physics steps run.
    [[nodiscard]] float FixedDeltaTime() const { return fixedDeltaTime; }
    void SetFixedDeltaTime(float value) { fixedDeltaTime = value > 0.0f ? value : 0.0f; }
    [[nodiscard]] double FixedTime() const { return fixedTime; }
    [[nodiscard]] int MaxPhysicsStepsPerFrame() const { return maxPhysicsSteps; }
    void SetMaxPhysicsStepsPerFrame(int value) { maxPhysicsSteps = value > 0 ? value : 1; }
    [[nodiscard]] std::uint64_t PhysicsStepCount() const { return physicsSteps; }
    /// True while the world runs its physics steps (FixedUpdate reads DeltaTime as the physics step there).
    [[nodiscard]] bool InPhysicsStep() const { return inPhysicsStep; }

    // Driven by the world.
    void BeginFrame();
    /// Number of physics steps this frame owes (0 when the step is 0 or time stands still).
    int PhysicsStepsDue();
    void BeginPhysicsStep();
    void EndPhysicsStep();

private:
    [[nodiscard]] double RealtimeSinceStartupUnchecked() const;

    Source source;
    double manualNow = 0.0;
    bool manual = false;
    double origin = 0.0;
    double lastReal = 0.0;
    std::int64_t frameCount = 0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float frameDeltaTime = 0.0f;
    double scaledTime = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float fixedDeltaTime = 0.02f;
    int maxPhysicsSteps = 8;
    std::uint64_t physicsSteps = 0;
    bool inPhysicsStep = false;
};

}  // namespace engine
