/*
 * Turns key presses and releases into lane messages on the car's own object, behind one gate,
 * stopInputs. Waking, pausing, dying and finishing close the gate; starting, resuming and
 * resetting open it. While it is closed, Update returns early unless a tutorial popup is on
 * screen. On a release the tutorial hears of the tap before the car's object gets its message.
 */
#include "vehicles/PlayerInputs.h"

#include "vehicles/PlayerKinematics.h"

#include "race/tutorial/KorvaneTutorialManager.h"

#include "core/TimeManager.h"
#include "faces/Face.h"

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

void PlayerInputs::Awake() {
    if (auto* car = GetComponent<PlayerKinematics>()) {
        playerKinematics = car->HandleAs<PlayerKinematics>();
    }
    stopInputs = true;
}

void PlayerInputs::OnReset() {
    stopInputs = false;
    isTimeout = false;
    isFinished = false;
}

void PlayerInputs::OnFinished() {
    engine::Log::Info("PlayerInputs", "PlayerInputs - OnFinished");
    isFinished = true;
    stopInputs = true;
}

void PlayerInputs::OnTimeout() {
    // The timeout is marked first, then the ordinary finish closes the gate, so after a timeout
    // both flags are set until OnReset clears them.
    isTimeout = true;
    OnFinished();
}

void PlayerInputs::ReturnFromPause() {
    wasPaused = true;
    pauseTimer = TimeManager::Master().TotalTime();
}

void PlayerInputs::Update() {
    // A tutorial popup on screen lets the keys through, so its tap can answer it.
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (stopInputs && (tutorial == nullptr || !tutorial->IsTutorialOnScreen())) {
        return;
    }
    using Action = KorvaneTutorialManager::TutorialActions;
    const engine::Input& input = GetObject().GetWorld().GetInput();
    using engine::KeyCode;
    // A press wins over a release in the same frame: pressing A while letting go of the left arrow
    // sends the down message and no up message.
    if (input.GetKeyDown(KeyCode::Left) || input.GetKeyDown(KeyCode::A)) {
        SendMessage("OnLeftInputDown", engine::SendOptions::DontRequireReceiver);
    } else if (input.GetKeyUp(KeyCode::Left) || input.GetKeyUp(KeyCode::A)) {
        if (tutorial != nullptr) {
            tutorial->OnInputProcessed(Action::TapLeft);
        }
        SendMessage("OnLeftInputUp", engine::SendOptions::DontRequireReceiver);
    }
    if (input.GetKeyDown(KeyCode::Right) || input.GetKeyDown(KeyCode::D)) {
        SendMessage("OnRightInputDown", engine::SendOptions::DontRequireReceiver);
    } else if (input.GetKeyUp(KeyCode::Right) || input.GetKeyUp(KeyCode::D)) {
        if (tutorial != nullptr) {
            tutorial->OnInputProcessed(Action::TapRight);
        }
        SendMessage("OnRightInputUp", engine::SendOptions::DontRequireReceiver);
    }
    newDirection = {input.HorizontalAxis(), 0.0f, 0.0f};
    if (wasPaused && pauseTimer > 0.0f && TimeManager::Master().TotalTime() - pauseTimer > 0.1f) {
        wasPaused = false;
        pauseTimer = -1.0f;
    }
}
