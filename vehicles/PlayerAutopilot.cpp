/*
 * Drives the player's car by sending it lane press and release messages. Update first drops a
 * press whose car is gone, then takes one of two paths: PlayTutorial while a tutorial is active
 * during the race, or else a choice of lane from rays cast ahead. Press and Release share held,
 * holdFrames and pressedOn, and no new press starts until the last one is released, so a down
 * message is matched by an up unless the car goes away first.
 */
#include "vehicles/PlayerAutopilot.h"

#include "vehicles/PlayerKinematics.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "core/TimeManager.h"
#include "faces/Face.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/Transform.h"

namespace {

// Rays along a lane, from just in front of the car, at a body's and at a coin's height.
bool LaneHit(int lane, float z, std::uint32_t mask, float height) {
    const engine::Vector3 origin{KorvaneEnvironment::LaneX(lane), height, z + 3.0f};
    return engine::Physics::Raycast(origin, engine::Vector3::Forward(), PlayerAutopilot::kLookAhead, mask);
}

}  // namespace

bool PlayerAutopilot::CarAhead(int lane, float z) {
    // Everything outside these layers counts as a car, so any other obstacle with a collider
    // blocks a lane as well.
    const std::uint32_t mask = ~engine::PhysicsLayers::GetMask({"Ignore Raycast", "Bonus", "Player", "UI"});
    return LaneHit(lane, z, mask, 0.8f);
}

bool PlayerAutopilot::CoinsAhead(int lane, float z) {
    return LaneHit(lane, z, engine::PhysicsLayers::GetMask({"Bonus"}), 0.8f);
}

// Only starts the tap; the callers count holdFrames down on later frames and then call Release. A
// positive direction is right, anything else left.
void PlayerAutopilot::Press(engine::Object& car, int direction) {
    car.SendMessage(direction > 0 ? "OnRightInputDown" : "OnLeftInputDown", engine::SendOptions::DontRequireReceiver);
    pressedOn = car.GetHandle();
    held = direction;
    holdFrames = kHoldFrames;
    ++laneChanges;
}

void PlayerAutopilot::Release(engine::Object& car) {
    if (held != 0) {
        // A finger lifted from a lane button: the tutorial hears the tap, then the car the release.
        if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
            tutorial->OnInputProcessed(held > 0 ? KorvaneTutorialManager::TutorialActions::TapRight
                                                : KorvaneTutorialManager::TutorialActions::TapLeft);
        }
        car.SendMessage(held > 0 ? "OnRightInputUp" : "OnLeftInputUp", engine::SendOptions::DontRequireReceiver);
    }
    held = 0;
    pressedOn.Reset();
}

void PlayerAutopilot::PlayTutorial(engine::Object& carObject, const PlayerKinematics& car,
                                   KorvaneTutorialManager& tutorial) {
    using Action = KorvaneTutorialManager::TutorialActions;
    using Type = KorvaneTutorialManager::TutorialType;
    ++tutorialFrames;
    // A tap in progress is finished before anything else, even with a popup on screen, since the
    // tutorial is told of the tap only on release.
    if (held != 0) {
        if (--holdFrames <= 0) {
            Release(carObject);
        }
        return;
    }
    if (tutorial.IsTutorialOnScreen()) {
        // A popup: once it can be dismissed, the tap it asks for.
        if (!tutorial.CanBeSkipped() || tutorial.CurrentActionAllowed() == Action::None) {
            return;
        }
        const Action asked = tutorial.CurrentActionAllowed();
        if (asked == Action::TapEverywhere) {
            tutorial.OnInputProcessed(Action::TapEverywhere);  // the full-screen button: no lane change
            return;
        }
        Press(carObject, asked == Action::TapLeft ? -1 : 1);
        return;
    }
    // Free drive ends after a few taps on each side: left and right in turn, once the car is on its lane.
    if (tutorial.NextTutorial() == Type::AvoidFirstCar && car.IsOnLane() && tutorialFrames - lastTutorialTap > 30) {
        lastTutorialTap = tutorialFrames;
        // An edge lane forces the tap inwards; elsewhere the side flips, so from lane 2 the car
        // goes back and forth between two neighbouring lanes.
        tutorialSide = car.CurrentLane() <= 0 ? 1 : car.CurrentLane() >= 4 ? -1 : -tutorialSide;
        Press(carObject, tutorialSide);
    }
}

void PlayerAutopilot::Update() {
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    engine::Object* carObject = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
    // No up message is sent here: the car that got the press is gone or replaced, and its
    // successor never had the down.
    if (held != 0 && (pressedOn.Get() == nullptr || pressedOn.Get() != carObject)) {
        held = 0;  // the car the input went to is gone
        pressedOn.Reset();
    }
    const PlayerKinematics* car = carObject != nullptr ? carObject->GetComponent<PlayerKinematics>() : nullptr;
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (car != nullptr && tutorial != nullptr && tutorial->TutorialActive() &&
        gameplay->GameState() == KorvaneGameplay::GameplayStates::Racing) {
        PlayTutorial(*carObject, *car, *tutorial);
        return;
    }
    const bool racing = car != nullptr && gameplay->GameState() == KorvaneGameplay::GameplayStates::Racing &&
                        gameplay->Gameplaystarted() && !car->PlayerIsStopping() && !car->PlayerIsDead();
    if (!racing) {
        if (carObject != nullptr && held != 0) {
            Release(*carObject);
        }
        steering = false;
        if (gameplay == nullptr || !gameplay->Gameplaystarted()) {
            racingSeconds = 0.0f;  // between runs: each run is steered for its own time
        }
        return;
    }
    racingSeconds += TimeManager::Master().DeltaTime();
    // A negative steerSeconds means no limit. With 20, the frame on which racingSeconds reaches 20
    // turns steering off, and a button still held is released at once.
    steering = steerSeconds < 0.0f || racingSeconds < steerSeconds;
    if (held != 0) {
        if (--holdFrames <= 0 || !steering) {
            Release(*carObject);
        }
        return;
    }
    if (!steering || !car->IsOnLane() || (targetLane >= 0 && car->CurrentLane() != targetLane)) {
        return;  // a lane change is still under way
    }
    targetLane = -1;
    const int lane = car->CurrentLane();
    const float z = carObject->GetTransform().Position().z;
    const bool blocked = CarAhead(lane, z);
    const bool coinsHere = CoinsAhead(lane, z);
    int best = 0;
    bool bestCoins = false;
    for (int direction : {-1, 1}) {
        const int next = lane + direction;
        if (next < 0 || next > 4 || CarAhead(next, z)) {
            continue;
        }
        const bool coins = CoinsAhead(next, z);
        // Left is looked at first and wins a tie; right replaces it only by having coins where
        // left has none.
        if (best == 0 || (coins && !bestCoins)) {
            best = direction;
            bestCoins = coins;
        }
    }
    // A clear lane is left only for coins it lacks. In lane 2 with coins just in lane 3, best goes
    // from -1 to 1 and targetLane becomes 3; with both neighbours blocked best stays 0 and the car
    // keeps its lane.
    if (best != 0 && (blocked || (bestCoins && !coinsHere))) {
        targetLane = lane + best;
        Press(*carObject, best);
    }
}
