#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <string>

class FiniteStateMachine;

// A state of the camera's state machine that blends from the state left to state nextStateId. Each step
// (unless the master clock is paused) both states' execute messages are sent to the object, each leaving
// its pose there, and the object takes a pose between the two: the position lerped and the rotation slerped
// by the share of interpolateInTime that has passed since the state was entered. When the blend is complete
// the machine goes on to nextStateId and the object hears "NoFirstFrame" (the follow state then does not
// take its next step as a first one). Sits beside the FiniteStateMachine on the same object; its three
// messages are the configured names of the state.
class InterpolateState final : public engine::Component {
public:
    InterpolateState() = default;
    /// Copies the scene settings; the copy finds its car and machine when it wakes.
    InterpolateState(const InterpolateState& other)
        : engine::Component(other), nextStateId(other.nextStateId), interpolateInTime(other.interpolateInTime) {}

    // Scene settings.
    int nextStateId = 0;
    float interpolateInTime = 1.0f;  // seconds of master time; 0 or less blends at once

    [[nodiscard]] int NextStateId() const { return nextStateId; }
    void SetNextStateId(int id) { nextStateId = id; }
    [[nodiscard]] float InterpolateInTime() const { return interpolateInTime; }
    void SetInterpolateInTime(float seconds) { interpolateInTime = seconds; }

    // The machine's state callbacks.
    void OnInterpolateStateEnter(float time);
    void OnInterpolateStateExec(float time);
    void OnInterpolateStateExit(float time);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnInterpolateStateEnter", &InterpolateState::OnInterpolateStateEnter>,
        engine::Answer<"OnInterpolateStateExec", &InterpolateState::OnInterpolateStateExec>,
        engine::Answer<"OnInterpolateStateExit", &InterpolateState::OnInterpolateStateExit>>{};

    // Readings.
    [[nodiscard]] float LerpTime() const { return lerpTime; }
    [[nodiscard]] float StateEnterTime() const { return stateEnterTime; }
    [[nodiscard]] const std::string& PrevStateExecMsg() const { return prevStateExecMsg; }
    [[nodiscard]] const std::string& NextStateExecMsg() const { return nextStateExecMsg; }
    [[nodiscard]] engine::Object* Player() const { return player.Get(); }

    void Awake() override;

private:
    engine::Handle<engine::Object> player;  // the object tagged "Player" when this woke
    engine::Handle<FiniteStateMachine> fsm;
    std::string prevStateExecMsg;
    std::string nextStateExecMsg;
    float lerpTime = 0.0f;
    float stateEnterTime = 0.0f;
};
