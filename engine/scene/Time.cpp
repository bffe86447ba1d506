/*
 * Turns readings of a real-time source into frame deltas and a count of physics steps owed.
 * BeginFrame must come first, since PhysicsStepsDue compares fixedTime with the scaledTime it has
 * just moved. Each step then runs between BeginPhysicsStep and EndPhysicsStep, and the latter pays
 * off the debt.
 */
#include "engine/scene/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Time::Time() { SetSource(&SteadySeconds); }

void Time::SetSource(Source s) {
    manual = false;
    source = std::move(s);
    // Measuring from lastReal lets the new clock carry on from the last frame's time, whatever its
    // own zero is.
    origin = source() - RealtimeSinceStartupUnchecked();
}

void Time::UseManualSource() {
    // Starts where the last frame stood, so no wall-clock time leaks into a replayable run.
    manual = true;
    manualNow = lastReal;
    origin = 0.0;
}

double Time::RealtimeSinceStartup() const { return manual ? manualNow : source() - origin; }

double Time::RealtimeSinceStartupUnchecked() const {
    if (manual) {
        return manualNow;
    }
    return source ? lastReal : 0.0;
}

void Time::BeginFrame() {
    const double now = RealtimeSinceStartup();
    const double step = std::max(0.0, now - lastReal);
    lastReal = now;
    ++frameCount;
    unscaledDeltaTime = static_cast<float>(step);
    unscaledTime += step;
    // The clamp touches scaled time alone: a 1 s hitch at scale 0.5 adds 1 to unscaledTime but,
    // with the default maximum, 1/6 to scaledTime.
    const float clamped = std::min(unscaledDeltaTime, maximumDeltaTime);
    frameDeltaTime = clamped * timeScale;
    deltaTime = frameDeltaTime;
    scaledTime += frameDeltaTime;
}

int Time::PhysicsStepsDue() {
    if (fixedDeltaTime <= 0.0f || timeScale <= 0.0f) {
        fixedTime = scaledTime;  // nothing owed once time moves again
        return 0;
    }
    int due = 0;
    double t = fixedTime;
    // The 1e-9 still counts a step that rounding leaves a hair short.
    while (t + fixedDeltaTime <= scaledTime + 1e-9 && due < maxPhysicsSteps) {
        t += fixedDeltaTime;
        ++due;
    }
    if (due == maxPhysicsSteps && t + fixedDeltaTime <= scaledTime) {
        // With steps of 0.02, a cap of 8 and 1/3 s owed, fixedTime lands 0.16 s behind scaledTime,
        // which the 8 EndPhysicsStep calls then use up.
        fixedTime = scaledTime - due * static_cast<double>(fixedDeltaTime);  // drop what cannot be caught up
    }
    return due;
}

void Time::BeginPhysicsStep() {
    inPhysicsStep = true;
    deltaTime = fixedDeltaTime;
}

void Time::EndPhysicsStep() {
    fixedTime += fixedDeltaTime;
    ++physicsSteps;
    inPhysicsStep = false;
    deltaTime = frameDeltaTime;
}

}  // namespace engine
