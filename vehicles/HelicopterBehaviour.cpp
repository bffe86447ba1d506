/*
 * Flies the news helicopter through one flight: in from behind, along with the player's car, then
 * out. Initialize places it and starts the Entering state, and FixedUpdate runs the step that
 * belongs to the current state, then turns the body and the rotor. On arrival EnteringStep
 * switches on the spotlight and starts the FollowThenLeave sequence, which ends the following
 * after its time unless LeaveNow cuts it short. ExitingStep waits, resets the object for its next
 * flight and deactivates it. The spotlight and the gameplay's helicopter flag must be cleared on
 * every way out, OnDisable included.
 */
#include "vehicles/HelicopterBehaviour.h"

#include "vehicles/HelicopterAreaBehaviour.h"
#include "vehicles/PlayerKinematics.h"

#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/level/LevelRoot.h"

#include "faces/Face.h"
#include "faces/IUIManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

using CarId = KorvaneGameplay::CarId;
constexpr float kTwoPi = 6.2831853f;
// Metres from the wanted spot at which the approach counts as finished.
constexpr float kArrived = 0.5f;

}  // namespace

void HelicopterBehaviour::Awake() {
    // Without the managers object both handles stay empty; their users check for that and go on
    // without them.
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
            gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
        }
        if (auto* enemies = managers->GetComponent<KorvaneEnemiesManager>()) {
            enemiesManager = enemies->HandleAs<KorvaneEnemiesManager>();
        }
    }
    random = engine::RandomStream("HelicopterBehaviour." + GetObject().Name());
}

PlayerKinematics* HelicopterBehaviour::Player() {
    if (playerKinematics.Get() == nullptr) {
        if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            if (auto* car = player->GetComponent<PlayerKinematics>()) {
                playerKinematics = car->HandleAs<PlayerKinematics>();
            }
        }
    }
    return playerKinematics.Get();
}

// Searches inactive children too. The search runs anew at each call, which is cheap enough because
// the callers need it at changes of state and not at every step.
HelicopterAreaBehaviour* HelicopterBehaviour::Area() const { return GetObject().GetComponentInChildren<HelicopterAreaBehaviour>(true); }

// Without an active page the message is dropped.
void HelicopterBehaviour::ToActivePage(std::string_view message) const {
    if (engine::Object* page = faces::Face<faces::IUIManager>::Get().ActivePageObject()) {
        page->SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

// ---- A flight ------------------------------------------------------------------------------------------------

void HelicopterBehaviour::Initialize(bool /*ignored*/) {
    const PlayerKinematics* player = Player();
    if (player == nullptr) {
        return;
    }
    // Picks one of the two outer lanes. A value of 0.5678 gives 5678, then 78, so lane 0; 0.1234
    // gives 1234, then 34, so lane 4.
    targetLane = std::fmod(random.Value() * 10000.0f, 100.0f) > 50.0f ? 0 : 4;
    maxLaneDistance = std::fabs(KorvaneEnvironment::LaneX(4) - KorvaneEnvironment::LaneX(0));
    const engine::Vector3 p = player->GetTransform().Position();
    // Starts over the centre lane as far behind the car as the wanted spot lies ahead of it, so
    // with the default distance there are 40 m to make up along the road.
    const engine::Vector3 start{KorvaneEnvironment::LaneX(2), helicopterAltitude, p.z - helicopterDistance};
    GetTransform().SetPosition(start);
    GetTransform().SetRotation(engine::Quaternion::LookRotation(p - start));
    desiredPos = {KorvaneEnvironment::LaneX(targetLane), helicopterAltitude, p.z + helicopterDistance};
    currentState = State::Entering;
    exitingTimer = 0.0f;
    rotorAngle = 0.0f;
    GetObject().SetActive(true);
    if (KorvaneGameplay* gameplay = gameplayManager.Get()) {
        gameplay->SetIsHelicopterActive(true);
    }
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) {
        if (KorvaneSoundsManager* sounds = KorvaneSoundsManager::Instance()) {
            sounds->PlaySource(*source, false);
        } else {
            source->Play();
        }
    }
}

// Tells whether the flight has to end early: the car is stopping, one of four special vehicles is
// in use, or the police are active. It is asked only while following, so a helicopter still
// entering completes its approach and leaves at the step after.
bool HelicopterBehaviour::MustLeave(const PlayerKinematics& player) const {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const CarId special = gameplay != nullptr ? gameplay->CurrentSpecialCar() : CarId::None;
    const bool blocking = special == CarId::Tank || special == CarId::Firetruck || special == CarId::Ufo || special == CarId::Plane;
    const KorvaneEnemiesManager* enemies = enemiesManager.Get();
    return player.PlayerIsStopping() || blocking || (enemies != nullptr && enemies->IsPoliceActive());
}

// The early end of the following. Beyond what FollowThenLeave does at its end, it also fades out
// the reporter's speech.
void HelicopterBehaviour::LeaveNow() {
    if (HelicopterAreaBehaviour* area = Area()) {
        area->StopShooting();
    }
    waitToExitTimer = -1.0f;
    KorvaneSounds* sounds = KorvaneSounds::Instance();
    if (sounds != nullptr) {
        sounds->GetObject().SendMessage("FadeOutReporterSpeech", engine::SendOptions::DontRequireReceiver);
        sounds->StopReduceMusicVolume();
    }
    ToActivePage("DestroyLiveNewsFlyer");
    // Without this the sequence would wake after its wait and set Exiting again, perhaps in the
    // middle of a later flight.
    StopSequence("FollowThenLeave");
    currentState = State::Exiting;
}

// The normal end of the following. Everything after the wait runs once, when followingDuration has
// passed.
engine::Sequence HelicopterBehaviour::FollowThenLeave() {
    co_await engine::WaitSeconds{followingDuration};
    ToActivePage("DestroyLiveNewsFlyer");
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->StopReduceMusicVolume();
    }
    currentState = State::Exiting;
    if (HelicopterAreaBehaviour* area = Area()) {
        area->StopShooting();
    }
}

void HelicopterBehaviour::FixedUpdate() {
    PlayerKinematics* player = Player();
    if (player == nullptr || currentState == State::Inactive) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    // Checked before the switch, so that the exit's countdown starts in this same step.
    if (currentState == State::Following && MustLeave(*player)) {
        LeaveNow();
    }
    switch (currentState) {
        case State::Entering: EnteringStep(*player, dt); break;
        case State::Following: FollowingStep(*player, dt); break;
        case State::Exiting: ExitingStep(dt); break;
        case State::Inactive: break;
    }
    // ExitingStep may just have ended the flight and reset the pose; turning towards the player
    // now would spoil it.
    if (currentState == State::Inactive) {
        return;
    }
    LookAtPlayer(*player, dt);
    rotorAngle = std::fmod(rotorAngle + rotorSpeed * dt, 360.0f);
    if (engine::Object* blades = rotor.Get()) {
        blades->GetTransform().SetLocalRotation(engine::Quaternion::Euler({0.0f, rotorAngle, 0.0f}));
    }
}

void HelicopterBehaviour::EnteringStep(const PlayerKinematics& player, float dt) {
    desiredPos.z = player.GetTransform().Position().z + helicopterDistance;
    engine::Vector3 p = GetTransform().Position();
    float d = engine::Vector3::Distance(p, desiredPos);
    if (d > kArrived) {
        // The speed is a multiple of the car's: about 3.1 times at 40 m, falling to 1.1 times
        // close to the spot. Staying above 1 is what lets the helicopter catch a spot that moves
        // with the car.
        const float speed = player.Speed() * (d / helicopterDistance + 1.1f);
        // Never further than the distance left, so it cannot fly past the spot. The distance is
        // above 0.5 m here, so the division below is sound.
        const float step = std::min(speed * dt, d);
        p = p + (desiredPos - p) * (step / d);
        GetTransform().SetPosition(p);
        // Arrival is judged after the move: judged before it, the spot has run ahead by the car's step
        // (over 0.5 m at any speed above 90 km/h) and the helicopter would never arrive.
        d = engine::Vector3::Distance(p, desiredPos);
        if (d > kArrived) {
            return;
        }
    }
    currentState = State::Following;
    if (HelicopterAreaBehaviour* area = Area()) {
        area->StartShooting();
    }
    StartSequence(FollowThenLeave(), "FollowThenLeave");
}

void HelicopterBehaviour::FollowingStep(const PlayerKinematics& player, float dt) {
    const float laneX = KorvaneEnvironment::LaneX(targetLane);
    const engine::Vector3 p = GetTransform().Position();
    float a = 0.0f;
    if (std::fabs(laneX - p.x) < 0.5f) {
        floatingTimer += dt;
        if (floatingTimer >= stayOnLaneTime) {
            floatingTimer = 0.0f;
        }
    } else if (maxLaneDistance > 0.0f) {
        // The sideways step shrinks with the distance left. With 12.95 m between the outer lanes,
        // 4 m to go and a step of 0.02 s it is about 0.12 m.
        a = (laneX - p.x) * floatingBaseSpeed / maxLaneDistance * dt;
    }
    // Half a bob a second makes one full rise and fall in 2 s, 0.5 m up and down.
    floatingYangle += floatingYfrequency * kTwoPi * dt;
    smallSinXdeviation = a;
    const engine::Rigidbody* body = player.PlayerRigidbody();
    const engine::Vector3 car = body != nullptr ? body->Position() : player.GetTransform().Position();
    // The z is set outright, not approached, so the helicopter holds its distance at every speed
    // of the car.
    desiredPos = {desiredPos.x + a, desiredPos.y, car.z + helicopterDistance};
    // A jumping car lifts the camera: the helicopter drops back a little to stay in view.
    const float lift = std::clamp(car.y - 0.06f, 0.0f, 4.0f);
    // Bob and drop-back are added to the position alone. In desiredPos they would add up from step
    // to step. For a car at a height of 2.06 m the lift is 2, which at a step of 0.02 s means 1 m
    // back.
    GetTransform().SetPosition(desiredPos + engine::Vector3::Up() * (0.5f * std::sin(floatingYangle)) +
                               engine::Vector3::Forward() * (lift * dt * -25.0f));
}

// Nothing moves the helicopter while this time runs; it only keeps turning towards the car. After
// that the object is cleared for reuse.
void HelicopterBehaviour::ExitingStep(float dt) {
    exitingTimer += dt;
    if (exitingTimer < exitingDuration) {
        return;
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("RemoveHelicopter", engine::SendOptions::DontRequireReceiver);
    }
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) {
        source->Stop();
    }
    exitingTimer = 0.0f;
    // Has to come before SetActive below: OnDisable returns at once for an inactive flight and
    // would otherwise repeat the cleanup.
    currentState = State::Inactive;
    GetTransform().SetPosition({});
    GetTransform().SetRotation(engine::Quaternion::Identity());
    if (KorvaneGameplay* gameplay = gameplayManager.Get()) {
        gameplay->SetIsHelicopterActive(false);
    }
    if (HelicopterAreaBehaviour* area = Area()) {
        area->StopShooting();
    }
    GetObject().SetActive(false);
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("RestartEnemiesManager", false, engine::SendOptions::DontRequireReceiver);
    }
}

void HelicopterBehaviour::LookAtPlayer(const PlayerKinematics& player, float dt) {
    const engine::Vector3 toward = player.GetTransform().Position() - GetTransform().Position();
    // With both at the same point there is no direction to look in.
    if (toward.SqrMagnitude() < 1e-6f) {
        return;
    }
    // A sideways step tilts the up vector to the side it moves to, which makes the body bank.
    const engine::Vector3 up = engine::Vector3::Up() + engine::Vector3::Right() * (4.0f * smallSinXdeviation);
    const engine::Quaternion wanted = engine::Quaternion::LookRotation(toward, up);
    // Turns a share of the remaining angle, 2.4 percent at a step of 0.02 s, so the helicopter
    // trails the car softly.
    GetTransform().SetRotation(engine::Quaternion::Slerp(GetTransform().Rotation(), wanted, dt * 1.2f));
}

void HelicopterBehaviour::OnDisable() {
    // Taken off the road (game over, or its flight ended): its spotlight and its flag go with it.
    if (currentState == State::Inactive) {
        return;
    }
    currentState = State::Inactive;
    if (HelicopterAreaBehaviour* area = Area()) {
        area->StopShooting();
    }
    if (KorvaneGameplay* gameplay = gameplayManager.Get()) {
        gameplay->SetIsHelicopterActive(false);
    }
}
