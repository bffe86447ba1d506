/*
 * Places the camera around the tagged car while its state executes, and switches the machine on
 * two messages. Both switches first ask Current(), so a start outside the menu state changes
 * nothing and showing the menu twice does not enter it again.
 */
#include "race/camera/MenuCameraState.h"

#include "core/FiniteStateMachine.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void MenuCameraState::Awake() {
    if (auto* machine = GetComponent<FiniteStateMachine>()) {
        fsm = machine->HandleAs<FiniteStateMachine>();
    }
}

bool MenuCameraState::Current() const {
    const FiniteStateMachine* machine = fsm.Get();
    return machine != nullptr && machine->HasState() && machine->State() == stateId;
}

void MenuCameraState::OnMenuCameraExec(float /*time*/) {
    // The car may be swapped or away (between runs): looked up again then, and the view waits where it is
    // until one is there.
    const engine::Object* car = player.Get();
    // A handle may still resolve to a car that is inactive or retagged, so both are checked too.
    if (car == nullptr || !car->ActiveInHierarchy() || car->Tag() != "Player") {
        car = GetObject().GetWorld().FindWithTag("Player");
        player = car != nullptr ? car->GetHandle() : engine::Handle<engine::Object>();
        if (car == nullptr) {
            return;
        }
    }
    const engine::Vector3 at = car->GetTransform().Position();
    engine::Transform& transform = GetTransform();
    // Offsets are added in world axes, so the car's turning does not swing the view. Position
    // comes first because LookAt depends on it.
    transform.SetPosition(at + sourceOffset);
    transform.LookAt(at + targetOffset);
}

void MenuCameraState::OnStartRunning() {
    if (Current() && blendStateId >= 0) {
        fsm.Get()->SetState(blendStateId);
    }
}

void MenuCameraState::ShowMenuCamera() {
    if (FiniteStateMachine* machine = fsm.Get(); machine != nullptr && !Current()) {
        machine->SetState(stateId);
    }
}
