/*
 * Blends two camera states by letting both pose the same object in turn. Entering stores their
 * execute messages and the master time; each step sends the first, copies the transform, sends the
 * second, copies again and writes back the mix. The names are fixed on entry, so changing
 * nextStateId midway alters where the machine goes, not which poses are mixed.
 */
#include "race/camera/InterpolateState.h"

#include "core/FiniteStateMachine.h"
#include "core/TimeManager.h"
#include "core/TimeSource.h"

#include "engine/platform/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

constexpr const char* kLog = "InterpolateState";

}  // namespace

void InterpolateState::Awake() {
    if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
        player = car->GetHandle();
    }
    if (auto* machine = GetComponent<FiniteStateMachine>()) {
        fsm = machine->HandleAs<FiniteStateMachine>();
    }
}

void InterpolateState::OnInterpolateStateEnter(float /*time*/) {
    // Cleared first, so that without a machine or a matching state the name stays empty and is
    // skipped, rather than surviving from an earlier blend.
    prevStateExecMsg.clear();
    nextStateExecMsg.clear();
    if (const FiniteStateMachine* machine = fsm.Get()) {
        if (machine->HasPrevState()) {
            if (const FiniteStateMachine::StateType* prev = machine->FindState(machine->PrevState())) {
                prevStateExecMsg = prev->onExecMessage;
            }
        }
        if (const FiniteStateMachine::StateType* next = machine->FindState(nextStateId)) {
            nextStateExecMsg = next->onExecMessage;
        }
    }
    lerpTime = 0.0f;
    stateEnterTime = TimeManager::Master().TotalTime();
    engine::Log::Debug(kLog, "interpolate state enter " + prevStateExecMsg + " -> " + nextStateExecMsg);
}

void InterpolateState::OnInterpolateStateExec(float /*time*/) {
    const XOL::Core::TimeSource& clock = TimeManager::Master();
    if (clock.IsPaused()) {
        return;
    }
    // Progress comes from total time, not summed steps: 0.5 s after entry with interpolateInTime 2
    // gives 0.25.
    const float now = clock.TotalTime();
    const float dt = clock.DeltaTime();
    // A blend of no length (or a setting that is not a number) is complete at once: no division by it.
    lerpTime = interpolateInTime > 0.0f ? std::clamp((now - stateEnterTime) / interpolateInTime, 0.0f, 1.0f) : 1.0f;

    engine::Object& object = GetObject();
    engine::Transform& transform = GetTransform();
    // Each state leaves its own pose on the object; a state without an execute message leaves the pose as it is.
    if (!prevStateExecMsg.empty()) {
        object.SendMessage(prevStateExecMsg, dt);
    }
    // Copied before the next message overwrites the transform. Without a previous message this is
    // the pose the last step left.
    const engine::Vector3 positionA = transform.Position();
    const engine::Quaternion rotationA = transform.Rotation();
    if (!nextStateExecMsg.empty()) {
        object.SendMessage(nextStateExecMsg, dt);
    }
    // Without a next message B equals A, so the mix changes nothing.
    const engine::Vector3 positionB = transform.Position();
    const engine::Quaternion rotationB = transform.Rotation();
    transform.SetPosition(positionA + (positionB - positionA) * lerpTime);
    transform.SetRotation(engine::Quaternion::Slerp(rotationA, rotationB, lerpTime));

    if (lerpTime >= 1.0f) {
        if (FiniteStateMachine* machine = fsm.Get()) {
            machine->SetState(nextStateId);
        }
        // Sent after SetState, so a first-frame flag raised during that call is cleared again.
        object.SendMessage("NoFirstFrame", engine::SendOptions::DontRequireReceiver);
    }
}

void InterpolateState::OnInterpolateStateExit(float /*time*/) {}
