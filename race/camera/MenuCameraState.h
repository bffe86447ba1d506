#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

class FiniteStateMachine;

// The main camera's state while the menus show: it looks at the player's car from the menus' view (the
// chase camera's slideshow offsets, set by the scene), and when the car starts running it hands the
// camera's machine to the blend into the chase. "ShowMenuCamera" (the start page's entry) brings the
// machine back to this state. A state component beside the FiniteStateMachine on the camera object.
class MenuCameraState final : public engine::Component {
public:
    MenuCameraState() = default;
    MenuCameraState(const MenuCameraState& other)
        : engine::Component(other),
          stateId(other.stateId),
          blendStateId(other.blendStateId),
          sourceOffset(other.sourceOffset),
          targetOffset(other.targetOffset) {}

    // Scene settings.
    int stateId = 1;        // this state's id in the camera's machine
    int blendStateId = -1;  // the state entered when the car starts running; -1: none
    engine::Vector3 sourceOffset{4.0f, 5.0f, -2.0f};  // camera position relative to the car
    engine::Vector3 targetOffset{0.0f, 0.0f, 2.5f};   // look-at point relative to the car

    // The machine's state callbacks.
    void OnMenuCameraEnter(float /*time*/) {}
    void OnMenuCameraExec(float time);
    void OnMenuCameraExit(float /*time*/) {}
    // Messages.
    void OnStartRunning();
    void ShowMenuCamera();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnMenuCameraEnter", &MenuCameraState::OnMenuCameraEnter>,
                        engine::Answer<"OnMenuCameraExec", &MenuCameraState::OnMenuCameraExec>,
                        engine::Answer<"OnMenuCameraExit", &MenuCameraState::OnMenuCameraExit>,
                        engine::Answer<"OnStartRunning", &MenuCameraState::OnStartRunning>,
                        engine::Answer<"ShowMenuCamera", &MenuCameraState::ShowMenuCamera>>{};

    void Awake() override;

private:
    [[nodiscard]] bool Current() const;

    engine::Handle<FiniteStateMachine> fsm;
    engine::Handle<engine::Object> player;  // the car looked at
};
