/*
 * Turns the configured states into a running machine and passes calls on to it. Start makes the
 * machine, gives it three message senders per state and enters the start state. After that the
 * three engine steps all go through StepIf, which lets one of them advance the machine. Until
 * Start has run there is no machine, so the forwarding methods test for it first.
 */
#include "core/FiniteStateMachine.h"

#include <algorithm>
#include <utility>

namespace {

FiniteStateMachine::FSMObject::Function SendMessageNamed(std::string message) {
    // The closure holds its own copy of the message, so editing `states` after Start leaves the
    // running machine's messages as they were.
    return [message = std::move(message)](FiniteStateMachine::FSMObject& machine, float totalTime) {
        // The handle is resolved at each call; once it reads as none, the message is dropped.
        if (engine::Object* object = machine.go.Get()) {
            object->SendMessage(message, totalTime);
        }
    };
}

}  // namespace

FiniteStateMachine::FiniteStateMachine(const FiniteStateMachine& other)
    : engine::Component(other),
      manualUpdate(other.manualUpdate),
      updateFunction(other.updateFunction),
      states(other.states),
      startState(other.startState) {}

void FiniteStateMachine::Start() {
    fsmObject = std::make_unique<FSMObject>(GetObject());
    // All states are added before SetState, so the start state is already known when it is
    // entered.
    for (const StateType& s : states) {
        fsmObject->AddState(s.id, SendMessageNamed(s.onEnterMessage), SendMessageNamed(s.onExecMessage),
                            SendMessageNamed(s.onExitMessage));
    }
    fsmObject->SetState(startState);
}

void FiniteStateMachine::Update() { StepIf(UpdateFunction::Update); }

void FiniteStateMachine::LateUpdate() { StepIf(UpdateFunction::LateUpdate); }

void FiniteStateMachine::FixedUpdate() { StepIf(UpdateFunction::FixedUpdate); }

void FiniteStateMachine::StepIf(UpdateFunction step) {
    // With updateFunction set to LateUpdate, for example, the calls from Update and FixedUpdate
    // end here and only LateUpdate steps the machine.
    if (!manualUpdate && updateFunction == step && fsmObject != nullptr) {
        fsmObject->Update();
    }
}

void FiniteStateMachine::ForceUpdate() {
    if (fsmObject != nullptr) {
        fsmObject->Update();
    }
}

// 0 may also be a configured id; HasState tells the two apart.
int FiniteStateMachine::State() const { return fsmObject != nullptr ? fsmObject->State() : 0; }

void FiniteStateMachine::SetState(int id) {
    if (fsmObject != nullptr) {
        fsmObject->SetState(id);
    }
}

int FiniteStateMachine::PrevState() const { return fsmObject != nullptr ? fsmObject->PrevState() : 0; }

bool FiniteStateMachine::HasState() const { return fsmObject != nullptr && fsmObject->HasState(); }

bool FiniteStateMachine::HasPrevState() const { return fsmObject != nullptr && fsmObject->HasPrevState(); }

const FiniteStateMachine::StateType* FiniteStateMachine::FindState(int id) const {
    const auto it = std::find_if(states.begin(), states.end(), [id](const StateType& s) { return s.id == id; });
    // The pointer goes into `states`, so adding or removing entries can leave it dangling.
    return it != states.end() ? &*it : nullptr;
}

std::shared_ptr<XOL::Core::TimeSource> FiniteStateMachine::TimeSource() const {
    return fsmObject != nullptr ? fsmObject->TimeSource() : nullptr;
}

void FiniteStateMachine::SetTimeSource(std::shared_ptr<XOL::Core::TimeSource> timeSource) {
    if (fsmObject != nullptr) {
        fsmObject->SetTimeSource(std::move(timeSource));
    }
}
