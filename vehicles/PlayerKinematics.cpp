/*
 * Drives the player's car: Start turns saved upgrade levels into speeds and accelerations, and
 * each physics step turns lane input and the drive into one velocity change on the rigid body.
 * Messages from the race set the shared flags and timers (turbo, slipstream, shield, mud,
 * stopping, dead) that FixedUpdate and Update then read. Lane, jump, drive and crash arithmetic is
 * delegated to the helpers in vehicles::detail, while this class applies their results. Start must
 * run before the first drive step, since it computes the acceleration and top speed. When time
 * runs out the car coasts with a negative acceleration until it stops and dies or reaches a
 * checkpoint.
 */
#include "vehicles/PlayerKinematics.h"
#include "vehicles/FlyingBehaviour.h"
#include "vehicles/TruckBehaviour.h"

#include "vehicles/PlayerDraft.h"
#include "vehicles/PlayerGameData.h"
#include "vehicles/PlayerSounds.h"
#include "vehicles/detail/CrashRules.h"
#include "vehicles/detail/ForwardDrive.h"

#include "race/camera/FollowCharacter.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/gameplay/KorvaneUtils.h"
#include "race/level/LevelRoot.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/Token.h"
#include "race/gameplay/UISharedData.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "core/TimeManager.h"
#include "core/Truncation.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IUIIngamePage.h"
#include "faces/IUIRoot.h"

#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kLog = "PlayerKinematics";
// Speed settings such as maxSpeed are in km/h and the body's velocity is in metres per second, so
// a setting is multiplied by this before the two are compared.
constexpr float kKmh = vehicles::detail::ForwardDrive::kToMetersPerSecond;
// The largest distance from the road's centre line, on either side, at which FixedUpdate leaves
// the car.
constexpr float kRoadEdge = 8.0f;
constexpr float kRadiansToDegrees = 57.29578f;

using Constraints = engine::Rigidbody::Constraints;
using CrashRules = vehicles::detail::CrashRules;

/// A list of two or more values gives the range; a shorter one leaves the template's range (and says so).
void TakeRange(const std::vector<float>& list, float& min, float& max, const char* name) {
    // Both bounds are taken together or not at all, so a one-value list cannot pair a new minimum
    // with an old maximum. Values after the second are ignored.
    if (list.size() < 2) {
        engine::Log::Error(kLog, std::string("the car physics list ") + name +
                                     " has fewer than two values; the car keeps its own range");
        return;
    }
    min = list[0];
    max = list[1];
}

}  // namespace

// Copies the template's settings and nothing else. Run state and cached handles start from their
// defaults, because a copied handle would still point at the template's body or draft. A new
// setting must be added to this list by hand, or copies will silently start with its default.
PlayerKinematics::PlayerKinematics(const PlayerKinematics& other)
    : engine::Component(other),
      faces::IPlayerKinematics(other),
      analogicInput(other.analogicInput),
      carId(other.carId),
      forceOnLane(other.forceOnLane),
      forwardAccMin(other.forwardAccMin),
      forwardAccMax(other.forwardAccMax),
      maxSpeedMin(other.maxSpeedMin),
      maxSpeedMax(other.maxSpeedMax),
      resistanceMin(other.resistanceMin),
      resistanceMax(other.resistanceMax),
      turboSpeedMin(other.turboSpeedMin),
      turboSpeedMax(other.turboSpeedMax),
      forwardAcc(other.forwardAcc),
      forwardAccTurbo(other.forwardAccTurbo),
      backwardAcc(other.backwardAcc),
      initialMaxSpeed(other.initialMaxSpeed),
      maxSpeedInc(other.maxSpeedInc),
      limitMaxSpeed(other.limitMaxSpeed),
      rotCoeff(other.rotCoeff),
      steering(other.steering) {}

float PlayerKinematics::MasterTime() {
    return TimeManager::Master().TotalTime();
}

engine::Rigidbody* PlayerKinematics::PlayerRigidbody() const {
    // The body is looked up when the cached handle is empty, so this works before Awake has run
    // and again if the handle has lost its object. The result is null on a car without a body, and
    // callers check for that.
    if (rb.Get() == nullptr) {
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            rb = body->HandleAs<engine::Rigidbody>();
        }
    }
    return rb.Get();
}

KorvaneGameplay* PlayerKinematics::GameplayManager() const {
    // Filled on first use like the body. As long as no tagged object carries the component, each
    // call repeats the search and returns null, which callers treat as no race being present.
    if (gameplayManager.Get() == nullptr) {
        if (const engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
            if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
                gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
            }
        }
    }
    return gameplayManager.Get();
}

PlayerDraft* PlayerKinematics::Draft() const { return playerDraft.Get(); }

UISharedData* PlayerKinematics::SharedData() const { return UISharedData::Instance(); }

std::optional<float> PlayerKinematics::RoadWidth() const {
    // Two different absences are kept apart: a car without a road runner gets the standard width,
    // while a runner that has no token yet gives no width, which makes FixedUpdate end its step
    // early.
    const NeverendingPlayer* runner = GetComponent<NeverendingPlayer>();
    if (runner == nullptr) {
        return 2.0f * KorvaneEnvironment::kHalfRoadWidth;  // a car off any road: the standard width
    }
    const Token* token = runner->LastToken();
    if (token == nullptr) {
        return std::nullopt;
    }
    return token->width;
}

float PlayerKinematics::Speed() const {
    // Forward speed is the velocity along the world's z axis, whichever way the car is turned; it
    // is zero without a body.
    const engine::Rigidbody* body = PlayerRigidbody();
    return body != nullptr ? body->Velocity().z : 0.0f;
}

engine::Vector3 PlayerKinematics::Velocity() const {
    const engine::Rigidbody* body = PlayerRigidbody();
    return body != nullptr ? body->Velocity() : engine::Vector3{};
}

float PlayerKinematics::FlyingHeight() const {
    const FlyingBehaviour* flying = GetComponent<FlyingBehaviour>();
    return flying != nullptr ? flying->flyingHeight : 0.0f;
}

bool PlayerKinematics::InUSADraft() const {
    const PlayerDraft* draft = Draft();
    return draft != nullptr && draft->DraftUSAActive();
}

// ---- Set-up -------------------------------------------------------------------------------------------------

void PlayerKinematics::Awake() {
    static_cast<void>(PlayerRigidbody());
    // The pick-up flashes and hit effects of a run are hung under the car: room for them is made now.
    constexpr std::size_t kEffectsUnderThePlayer = 16;
    GetObject().ReserveChildren(GetObject().ChildCount() + kEffectsUnderThePlayer);
    if (auto* draft = GetComponent<PlayerDraft>()) {
        playerDraft = draft->HandleAs<PlayerDraft>();
    }
    startPosition = GetTransform().Position();
}

std::int32_t PlayerKinematics::SavedUpgradeLevel(PlayerDataType type) const {
    // A car without saved data counts as level 0, which GetDataFromPlayerDataIndex turns into the
    // minimum of the range.
    PlayerPersistentData::PlayerData* saved = PlayerPersistentData::Instance().GetPlayerData(carId);
    if (saved == nullptr) {
        return 0;
    }
    switch (type) {
        case PlayerDataType::Acceleration: return saved->acceleration;
        case PlayerDataType::MaxSpeed: return saved->maxSpeed;
        case PlayerDataType::Resistance: return saved->resistance;
        case PlayerDataType::TurboSpeed: return saved->turboSpeed;
    }
    return 0;
}

float PlayerKinematics::GetDataFromPlayerDataIndex(PlayerDataType type, std::int32_t index) const {
    // Upgrade levels run from 0 to 10; a saved level beyond them reads as the nearest end of the range.
    const float level = static_cast<float>(std::clamp(index, 0, 10));
    switch (type) {
        case PlayerDataType::Acceleration: return forwardAccMin + (forwardAccMax - forwardAccMin) / 10.0f * level;
        case PlayerDataType::MaxSpeed: return maxSpeedMin + (maxSpeedMax - maxSpeedMin) / 10.0f * level;
        case PlayerDataType::Resistance: return resistanceMin + (resistanceMax - resistanceMin) / 10.0f * level;
        case PlayerDataType::TurboSpeed: return turboSpeedMin + (turboSpeedMax - turboSpeedMin) / 10.0f * level;
    }
    return 0.0f;
}

void PlayerKinematics::Start() {
    engine::World& world = GetObject().GetWorld();
    if (KorvaneGameplay* gameplay = GameplayManager()) {
        if (auto* environment = gameplay->GetComponent<KorvaneEnvironment>()) {
            environmentManager = environment->HandleAs<KorvaneEnvironment>();
        }
    }
    if (engine::Object* camera = world.FindWithTag("MainCamera")) {
        cameraRef = camera->GetHandle();
    }
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        // The loaded ranges must be in place before the levels are converted further down, because
        // the conversion interpolates between these members.
        const auto& physics =
            data->GetPlayerPhysicData(KorvaneGameplay::IsSpecialCar(carId) ? "special_vehicles" : "player");
        TakeRange(physics.acceleration, forwardAccMin, forwardAccMax, "acceleration");
        TakeRange(physics.maxSpeed, maxSpeedMin, maxSpeedMax, "max_speed");
        TakeRange(physics.resistance, resistanceMin, resistanceMax, "resistance");
        TakeRange(physics.turboSpeed, turboSpeedMin, turboSpeedMax, "turbo_speed");
        // Zero or a negative value counts as not set, so the template's own value stays in force.
        if (physics.sideAcceleration > 0.0f) {
            steering.sideAcc = physics.sideAcceleration;
        }
        if (physics.limitMaxSpeed > 0.0f) {
            limitMaxSpeed = physics.limitMaxSpeed;
        }
    }
    if (const PlayerGameData* template_ = GetComponent<PlayerGameData>()) {
        // The raised levels are written into the saved data itself, so later readers see them too.
        // A saved level of 2 with a template minimum of 4 becomes 4, while a saved 7 stays 7.
        if (PlayerPersistentData::PlayerData* saved = PlayerPersistentData::Instance().GetPlayerData(carId)) {
            saved->acceleration = std::max(saved->acceleration, template_->minAcceleration);
            saved->maxSpeed = std::max(saved->maxSpeed, template_->minMaxSpeed);
            saved->resistance = std::max(saved->resistance, template_->minResistance);
            saved->turboSpeed = std::max(saved->turboSpeed, template_->minTurboSpeed);
        }
        // Three statistics become working values here. Resistance does not: Crash reads its level
        // at each hit to work out the time lost.
        forwardAcc = GetDataFromPlayerDataIndex(PlayerDataType::Acceleration, SavedUpgradeLevel(PlayerDataType::Acceleration));
        initialMaxSpeed = GetDataFromPlayerDataIndex(PlayerDataType::MaxSpeed, SavedUpgradeLevel(PlayerDataType::MaxSpeed));
        turboSpeed = GetDataFromPlayerDataIndex(PlayerDataType::TurboSpeed, SavedUpgradeLevel(PlayerDataType::TurboSpeed));
    } else {
        // Without catalogue values on the template, the car runs at the bottom of each range and
        // saved upgrades have no effect on these three values.
        forwardAcc = forwardAccMin;
        initialMaxSpeed = maxSpeedMin;
        turboSpeed = turboSpeedMin;
    }
    maxSpeed = initialMaxSpeed;
    distance = 0.0f;
    lanes.prevLane = lanes.currentLane;
    // The mass that ending a shield restores if no finite mass has been stored by then.
    backupPlayerMass = 100.0f;
    // A car that starts while the stop is already under way goes on coasting: its acceleration is
    // made negative and it takes over playerOldSpeed, which is then cleared so that it is used
    // once.
    if (isStopping) {
        forwardAcc = -std::fabs(forwardAcc);
        if (engine::Rigidbody* body = PlayerRigidbody()) {
            body->SetVelocity({0.0f, 0.0f, playerOldSpeed});
        }
        playerOldSpeed = 0.0f;
    }
    KorvaneGameplay* gameplay = GameplayManager();
    // A special car begins with the score multiplier reset, as a turbo does in OnTurboActive.
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() != CarId::None) {
        if (UISharedData* shared = SharedData()) {
            shared->ResetScoreMultiplier();
        }
    }
    // Sent after turboSpeed has been computed, so a turbo that begins at once has its speed ready.
    // The request is cleared below even when there is no gameplay object to receive it.
    if (startInTurbo && gameplay != nullptr) {
        gameplay->GetObject().SendMessage("ActivateTurbo");
    }
    startInTurbo = false;
    isOnAir = false;
    statisticsReady = true;
}

void PlayerKinematics::DebugPrintCarParameters() const {
    const auto line = [](const char* name, float min, float max) {
        return std::string("+ ") + name + " - min: " + std::to_string(min) + " max: " + std::to_string(max) + "\n";
    };
    engine::Log::Debug(kLog, "------------------ " + std::string(gamedata::NameOf(carId)) + "\n" +
                                line("acceleration", forwardAccMin, forwardAccMax) +
                                line("speed", maxSpeedMin, maxSpeedMax) +
                                line("resistance", resistanceMin, resistanceMax) +
                                line("turbo speed", turboSpeedMin, turboSpeedMax));
}

// ---- Life-cycle messages -------------------------------------------------------------------------------------

void PlayerKinematics::OnStartGame() {
    // Flags and timers are cleared before the car is placed, so nothing from the previous run
    // reaches the first step of the new one. For the timer, -1 means that no crash has been
    // recorded yet.
    inputLeft = inputRight = false;
    isStopping = isDead = false;
    turboOn = slipstreamOn = false;
    isRunning = true;
    avoidFrequentCollisionTime = -1.0f;
    turboRatio = 0.0f;
    GetTransform().SetPosition({});
    GetTransform().SetRotation(engine::Quaternion::Identity());
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        // The body gets the same pose as the transform, so that the two agree when physics takes
        // over.
        body->SetPosition({});
        body->SetRotation(engine::Quaternion::Identity());
        body->SetVelocity({0.0f, 0.0f, 60.0f});
        // The car is held in place until OnStartPlayerRun replaces these constraints.
        body->SetConstraints(Constraints::FreezeAll);
    }
    // Lane 2 is the middle of the five lanes, 0 to 4, and matches the position at x = 0. Setting
    // both lanes leaves no lane change pending.
    lanes.currentLane = lanes.prevLane = 2;
    maxSpeed = initialMaxSpeed;
    SendMessage("ActivateTurboFx", false, engine::SendOptions::DontRequireReceiver);
}

void PlayerKinematics::OnStartPlayerRun() {
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        // This replaces the full freeze and frees x and z. Height and rotation stay closed to
        // physics because the jump, the mud wobble and TurnToHeading set them directly.
        body->SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    }
}

void PlayerKinematics::ShiftPlayerForward() {
    // startDistance is left alone, so the next Update that measures gives 20 minus its z: with a
    // start at 0, the distance becomes 20.
    distance = 0.0f;
    GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        body->SetPosition({0.0f, 0.0f, 20.0f});
    }
}

void PlayerKinematics::RaceStarted() {
    const engine::Rigidbody* body = PlayerRigidbody();
    // Distance is measured from this point on. The body's position is preferred, as in Update, so
    // both ends of the measurement come from the same source.
    startDistance = body != nullptr ? body->Position() : GetTransform().Position();
    jump.isJumping = false;
    gameplayStarted = true;
    keepSpeedTimer = -1.0f;
}

void PlayerKinematics::OnStartRunning() {
    // Undoes the negative sign that a coasting stop leaves on the acceleration. Taking the
    // absolute value makes a repeated call harmless.
    forwardAcc = std::fabs(forwardAcc);
    SendMessage("ActivateTurboFx", false, engine::SendOptions::DontRequireReceiver);
}

void PlayerKinematics::OnReset() {
    isStopping = isDead = isRunning = false;
    distance = 0.0f;
    lanes.isOnLane = true;
}

void PlayerKinematics::OnGameover() {
    SendMessage("ActivateTurboFx", false, engine::SendOptions::DontRequireReceiver);
    inputLeft = inputRight = false;
}

void PlayerKinematics::Reset(float initSpeed, engine::Vector3 initRBspeed, engine::Vector3 newStartDistance,
                             int currLane) {
    engine::Rigidbody* body = PlayerRigidbody();
    startPosition = body != nullptr ? body->Position() : GetTransform().Position();
    // The old lane is kept before currentLane is overwritten at the end, so prevLane holds the
    // lane the car came from.
    lanes.prevLane = lanes.currentLane;
    SendMessage("ActivateTurboFx", false, engine::SendOptions::DontRequireReceiver);
    SendMessage("ActivateSlipstreamFx", false, engine::SendOptions::DontRequireReceiver);
    if (PlayerDraft* draft = Draft()) {
        draft->ActivateDraftParticles(false);
    }
    // RaceStarted sets startDistance to the car's present position, so it has to run before the
    // caller's own start point is stored, or that value would be lost.
    RaceStarted();
    startDistance = newStartDistance;
    maxSpeed = initSpeed;
    if (body != nullptr) {
        body->SetVelocity(initRBspeed);
    }
    // A crash before the next physics step scales prevVel, so it must already hold the new speed
    // and not that of the previous section.
    prevVel = initRBspeed;
    lanes.currentLane = currLane;
}

// ---- Turbo, slipstream, mud -----------------------------------------------------------------------------------

void PlayerKinematics::OnTurboActive(bool on) {
    SendToCamera("OnTurboCameraEvent", on);
    float ratio = 0.0f;
    if (on) {
        // The shield is remembered before it is switched off below. Turbo and shield do not run
        // together: the shield waits and comes back when the turbo ends.
        backupShieldOn = shieldOn;
        if (UISharedData* shared = SharedData()) {
            shared->ResetScoreMultiplier();
        }
        ratio = 1.0f;
    }
    if (slipstreamOn) {
        // Ending the slipstream sets turboRatio to 0. That is why the turbo's ratio is held in a
        // local and written after this call.
        OnSlipstreamActive(false);
    }
    if (shieldOn) {
        OnShieldActive(false);
    }
    // Set after the shield has been switched off and before it is switched on again.
    // OnShieldActive merely postpones a shield while turboOn is true, so the restoring call below
    // needs the flag to be false already.
    turboOn = on;
    turboRatio = ratio;
    SendMessage("ActivateTurboFx", on, engine::SendOptions::DontRequireReceiver);
    const KorvaneGameplay* gameplay = GameplayManager();
    const bool ownCar = gameplay == nullptr || gameplay->CurrentSpecialCar() == CarId::None;
    if (ownCar) {
        if (on) {
            SetColliderTrigger(true);  // through the traffic
        } else {
            // The car stays passable for the protection time after the turbo, so it does not turn
            // solid while inside another vehicle. The timer in Update ends this.
            OnCollisionProtectionActivation(true);
        }
    }
    if (!on) {
        if (gameplay != nullptr) {
            gameplay->GetObject().SendMessage("EndExtendGameplay", engine::SendOptions::DontRequireReceiver);
        }
        if (backupShieldOn) {
            backupShieldOn = false;
            OnShieldActive(true);
        }
    }
}

void PlayerKinematics::OnSlipstreamActive(bool on) {
    slipstreamOn = on;
    // The ratio is shared with the turbo, so switching the slipstream off also clears a ratio that
    // the turbo has set.
    turboRatio = on ? 1.0f : 0.0f;
    SendMessage("ActivateSlipstreamFx", on, engine::SendOptions::DontRequireReceiver);
}

void PlayerKinematics::OnEnterCentralMud() {
    const KorvaneGameplay* gameplay = GameplayManager();
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() != CarId::None) {
        return;
    }
    // Mud areas may overlap, so entries are counted and the effects start with the first one.
    // Entering two and leaving one keeps the count at 1 and the car slowed.
    if (isOnCentralMud == 0) {
        dirtTimer = 0.0f;
        SendToCamera("StopShakeCamera");
        if (gameplay != nullptr && gameplay->GameplayTime() > 0.0f) {
            SendToCamera("StartShakeCamera", FollowCharacter::ShakeData(10.0f, 0.3f, 0.0f));
        }
        SendMessage("ActivateDirtDust", true, engine::SendOptions::DontRequireReceiver);
        // The full top speed is stored once, on the first entry. Storing it on a nested entry
        // would save the reduced value: 100 becomes 80, and the exit would then restore 80.
        backupMaxSpeed = maxSpeed;
        maxSpeed *= 0.8f;
    }
    ++isOnCentralMud;
}

void PlayerKinematics::OnExitCentralMud() {
    const KorvaneGameplay* gameplay = GameplayManager();
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() != CarId::None) {
        return;
    }
    --isOnCentralMud;
    if (isOnCentralMud == 0) {
        SendToCamera("StopShakeCamera");
        // The top speed returns to its value at the first entry, so growth added by FixedUpdate
        // while in the mud is dropped.
        maxSpeed = backupMaxSpeed;
        SendMessage("ActivateDirtDust", false, engine::SendOptions::DontRequireReceiver);
    }
}

// ---- Physics step -------------------------------------------------------------------------------------------

void PlayerKinematics::FixedUpdate() {
    // The order of the step matters: input is filtered, the jump advances, the velocity changes,
    // and then the heading, the mud and the road edge correct the pose. prevVel is recorded last
    // for Crash to use.
    engine::Rigidbody* body = PlayerRigidbody();
    if (body == nullptr) {
        return;  // a car without a body is a broken template
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    KorvaneGameplay* gameplay = GameplayManager();
    const bool timeIsUp = gameplay != nullptr && gameplay->GameplayTime() <= 0.0f;
    if (isDead) {
        // A dead car is no longer driven, but a jump already under way is carried through so that
        // the car does not hang in the air.
        if (jump.isJumping) {
            HandleJumpEvents(jump.JumpUpdate(GetTransform(), body, dt, timeIsUp));
        }
        return;
    }
    // No steering outside the race, while a stopping car slows under 20 km/h or while the tutorial holds
    // the controls; a car put on a lane by force takes no input either.
    const float vz = body->Velocity().z;
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (gameplay == nullptr || gameplay->GameState() != KorvaneGameplay::GameplayStates::Racing ||
        (isStopping && vz <= 20.0f * kKmh) || (tutorial != nullptr && tutorial->DeactivatePlayerInputs())) {
        inputLeft = inputRight = false;
    }
    if (forceOnLane >= 0) {
        inputLeft = inputRight = false;
        // The forced lane is written again in each step, so it overrides a lane change made by
        // other code. A negative value means that no lane is forced.
        lanes.currentLane = forceOnLane;
    }
    // The lane change asked for, then the climb and the jump (a climbing car changes no lane).
    int d = vehicles::detail::LaneSteering::LaneInput(goOneLaneDx, goOneLaneSx, inputLeft, inputRight);
    if (jump.isLifting) {
        // The request is dropped after LaneInput has read the inputs, so the climb goes on
        // straight ahead.
        d = 0;
        HandleJumpEvents(jump.LiftingUpdate(GetTransform(), body, dt));
    }
    if (jump.isJumping) {
        HandleJumpEvents(jump.JumpUpdate(GetTransform(), body, dt, timeIsUp));
    }
    // The combo label goes with the first lane change after a slipstream.
    if (PlayerDraft* draft = Draft(); draft != nullptr && draft->SlipstreamFlyierCanBeShown() && d != 0) {
        // The label gets the sign opposite to the lane change: d = 1 passes -1. The flag is then
        // cleared, so one slipstream yields one label.
        faces::Face<faces::IUIIngamePage>::Get().StartPlayerComboFlyier(d > 0 ? -1.0f : 1.0f);
        draft->SetSlipstreamFlyierCanBeShown(false);
    }
    // Without a road token under the car the step ends here; the car keeps its velocity.
    const std::optional<float> width = RoadWidth();
    if (!width) {
        // The velocity is recorded on this early exit too, so a crash while off the road tokens
        // still scales a recent speed.
        prevVel = body->Velocity();
        return;
    }
    // Sideways: the lane change under way, or the analogue steering.
    float deltaVx = 0.0f;
    SteerSideways(d, dt, *width, *body, deltaVx);
    // Forward: the drive towards the top speed, with the turbo, the slipstream or the coasting stop.
    const float deltaVz = DriveForward(dt, *body);
    // Both changes in one velocity change, then the top speed grows towards its limit.
    body->AddForce({deltaVx, 0.0f, deltaVz}, engine::Rigidbody::ForceMode::VelocityChange);
    // The minimum also pulls down a top speed that was set above the limit, for example through
    // Reset, within a single step.
    maxSpeed = std::min(maxSpeed + dt * maxSpeedInc, limitMaxSpeed);
    // The car faces where its sideways motion takes it, except while it climbs or jumps.
    if (!jump.isLifting && !jump.isJumping) {
        TurnToHeading(*body);
    }
    // The coasting car has stopped.
    if (isStopping && body->Velocity().z < 1.0f && !isDead) {
        OnTimeEndedForReal();
    }
    // Backward damping after a crash that threw the car back.
    const float previousBackward = backwardDistance;
    backwardDistance = distance - collisionPosition;
    // Distance is renewed in Update, so extra physics steps within one frame see the same value
    // and do not damp again. After a crash at 500, moving from 497.5 to 497 gives -3, below both
    // -2 and the previous -2.5, and cuts the speed by a fifth.
    if (backwardDistance < -2.0f && backwardDistance < previousBackward) {
        engine::Vector3 v = body->Velocity();
        v.z *= 0.8f;
        body->SetVelocity(v);
    }
    StepMudWobble(dt);
    StepUSADraft(dt);
    // The car never leaves the road at its edges.
    engine::Vector3 p = GetTransform().Position();
    if (std::fabs(p.x) > kRoadEdge) {
        // The transform and the body are moved together, so that neither brings back the position
        // beyond the edge. The sideways velocity is left as it is.
        p.x = p.x > 0.0f ? kRoadEdge : -kRoadEdge;
        GetTransform().SetPosition(p);
        body->SetPosition(p);
    }
    prevVel = body->Velocity();
}

void PlayerKinematics::SteerSideways(int d, float dt, float roadWidth, engine::Rigidbody& body, float& deltaVx) {
    const engine::Vector3 p = GetTransform().Position();
    const float vx = body.Velocity().x;
    // The lane mode works towards a numbered lane and can report a lane change; the analogue mode
    // instead can return a limit for x. In both, the velocity change goes out through deltaVx and
    // is applied by FixedUpdate.
    if (!analogicInput) {
        const auto result = lanes.Step(d, p.x, vx, p.z, roadWidth, dt, steering);
        deltaVx = result.deltaVx;
        if (jump.isJumping && jump.isFirstBounce) {
            // A change of 2 becomes 0.2, so a lane change asked for in the air progresses slowly.
            deltaVx /= 10.0f;  // steering is weak during the long jump off a truck
        }
        if (result.laneChanged) {
            if (const LevelRoot* level = LevelRoot::Instance()) {
                // The new lane is broadcast to the level in the step in which LaneSteering reports
                // it, and not on steps without a change.
                level->Broadcast("OnLaneChanged", *result.laneChanged);
            }
        }
        return;
    }
    const auto result = lanes.StepAnalogue(d, p.x, vx, roadWidth, dt, steering);
    deltaVx = result.deltaVx;
    if (result.clampX) {
        engine::Vector3 clamped = p;
        clamped.x = *result.clampX;
        GetTransform().SetPosition(clamped);
        body.SetPosition(clamped);
    }
}

float PlayerKinematics::DriveForward(float dt, const engine::Rigidbody& body) {
    // The drive rule works on a snapshot of the flags and settings, so this function stays
    // responsible for the two timers that modify its result.
    vehicles::detail::ForwardDrive::State state;
    state.turboOn = turboOn;
    state.slipstreamOn = slipstreamOn;
    state.draftOn = draftOn;
    state.isStopping = isStopping;
    state.turboRatio = turboRatio;
    state.turboSpeed = turboSpeed;
    state.maxSpeed = maxSpeed;
    state.forwardAcc = forwardAcc;
    state.forwardAccTurbo = forwardAccTurbo;
    state.backwardAcc = backwardAcc;
    state.alternativeSlipstreamMode = PlayerPersistentData::Instance().AlternativeSlipstreamModeActive();
    if (const PlayerDraft* draft = Draft()) {
        state.draftDeltaSpeed = draft->draftDeltaSpeed;
        state.draftAcceleration = draft->draftAcceleration;
    }
    const float vz = body.Velocity().z;
    float deltaVz = vehicles::detail::ForwardDrive::DeltaVz(state, vz, dt);
    // While this timer runs, a car at or below its top speed accelerates at the turbo rate
    // whatever the drive rule returned. Above the top speed the rule's result stands. A negative
    // timer is off, and -1 is restored once it runs out.
    if (keepSpeedTimer >= 0.0f) {
        keepSpeedTimer -= dt;
        if (vz <= maxSpeed * kKmh) {
            deltaVz = dt * forwardAccTurbo;
        }
        if (keepSpeedTimer < 0.0f) {
            keepSpeedTimer = -1.0f;
        }
    }
    if (timeLostForHit >= 0.0f) {
        timeLostForHit -= dt;
        // Applied after the keep-speed override, so the penalty weakens that as well. With a step
        // of 0.02 and a turbo acceleration of 50, the change of 1.0 becomes 0.1 for as long as the
        // lost time lasts.
        deltaVz *= 0.1f;
        if (timeLostForHit < 0.0f) {
            timeLostForHit = -1.0f;
        }
    }
    return deltaVz;
}

void PlayerKinematics::TurnToHeading(const engine::Rigidbody& body) {
    const float vx = body.Velocity().x;
    // The faster the car moves sideways, the further it turns. With vx = 5 and rotCoeff = 0.02 the
    // direction is (0.1, 0, 1), a yaw of about 5.7 degrees; with vx = 0 the car faces straight
    // ahead.
    engine::Quaternion heading = engine::Quaternion::LookRotation({vx * rotCoeff, 0.0f, 1.0f});
    const KorvaneGameplay* gameplay = GameplayManager();
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() == CarId::Plane) {
        // The plane banks into the turn and yaws half as much. For the same vx = 5 and rotCoeff =
        // 0.02 it rolls by -0.1 radians, about -5.7 degrees, and yaws by about 2.9.
        const engine::Quaternion roll =
            engine::Quaternion::AngleAxis(-vx * rotCoeff * kRadiansToDegrees, GetTransform().Forward());
        heading = roll * engine::Quaternion::LookRotation({0.5f * rotCoeff * vx, 0.0f, 1.0f});
    }
    GetTransform().SetRotation(heading);
    if (engine::Rigidbody* own = PlayerRigidbody()) {
        own->SetRotation(heading);
    }
}

void PlayerKinematics::StepMudWobble(float dt) {
    engine::Transform& transform = GetTransform();
    // This runs after TurnToHeading in the step, so in the mud the wobble's yaw replaces the
    // steering heading on the transform.
    if (isOnCentralMud >= 1) {
        dirtTimer += dt;
        engine::Vector3 p = transform.Position();
        p.y += yMaxHeightFactor * std::sin(dirtTimer * verticalHeightFrequency);
        transform.SetPosition(p);
        const float yaw = yMaxRotationFactor * (std::sin(dirtTimer * verticalRotationFrequency) - 0.5f);
        transform.SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    } else if (dirtTimer >= 0.0f) {
        // The first step after the mud puts the height and rotation back once. The value -1 then
        // keeps this branch from running again, which would pull a jumping car back to the ground.
        dirtTimer = -1.0f;
        engine::Vector3 p = transform.Position();
        p.y = 0.0f;
        transform.SetPosition(p);
        transform.SetRotation(engine::Quaternion::Identity());
    }
}

void PlayerKinematics::StepUSADraft(float dt) {
    const KorvaneGameplay* gameplay = GameplayManager();
    const KorvaneEnvironment* environment = environmentManager.Get();
    if (gameplay == nullptr || environment == nullptr || !gameplay->Gameplaystarted() || isStopping ||
        gameplay->CurrentSpecialCar() != CarId::None) {
        return;
    }
    PlayerDraft* draft = Draft();
    const bool usa = environment->currentEnvironment == KorvaneEnvironment::Environments::USA;
    // The draft needs more than half a second without a break in the middle lane; tempTimer
    // measures that stay.
    if (lanes.currentLane == 2 && usa) {
        tempTimer += dt;
        if (tempTimer > 0.5f && draft != nullptr) {
            // A running mud timer stops the draft and restarts the wait, so another half second is
            // needed once the mud is left.
            if (dirtTimer >= 0.0f) {
                draft->StopUSADraftAction();
                tempTimer = 0.0f;
            } else {
                draft->StartUSADraftAction();
            }
        }
        return;
    }
    // A nonzero timer shows that the car has been waiting or drafting in the middle lane. It is
    // zeroed just below, so the stop is sent on the first step outside that lane and not repeated.
    if (usa && lanes.prevLane == 2 && tempTimer != 0.0f && draft != nullptr) {
        draft->StopUSADraftAction();
    }
    tempTimer = 0.0f;
}

// ---- Frame step ---------------------------------------------------------------------------------------------

void PlayerKinematics::Update() {
    // The first frame is skipped, so distance and the wrong-direction state are first worked out
    // on the second one.
    if (firstFrame) {
        firstFrame = false;
        return;
    }
    const KorvaneGameplay* gameplay = GameplayManager();
    const bool started = gameplay != nullptr && gameplay->Gameplaystarted();
    // A stopping car is still measured, so the metres covered while coasting count towards the
    // final score.
    if (started || isStopping) {
        const engine::Rigidbody* body = PlayerRigidbody();
        const float z = body != nullptr ? body->Position().z : GetTransform().Position().z;
        distance = z - startDistance.z;
    }
    const bool wrong = gameplay != nullptr && gameplay->IsInWrongDirection(lanes.currentLane);
    // The multiplier changes when the state flips and not on each frame, so staying in an oncoming
    // lane raises it once.
    if (wrong != wrongDirection) {
        if (UISharedData* shared = SharedData()) {
            if (wrong) {
                shared->IncreaseWrongDirectionMultiplier();
            } else {
                shared->ResetWrongDirectionMultiplier();
            }
        }
    }
    wrongDirection = wrong;
    if (collisionProtectionTimer >= 0.0f) {
        collisionProtectionTimer -= TimeManager::Master().DeltaTime();
        // The timer is already negative when the protection is ended, so this call is made once
        // for each protection period, even if a running turbo makes
        // OnCollisionProtectionActivation ignore it.
        if (collisionProtectionTimer < 0.0f) {
            OnCollisionProtectionActivation(false);
        }
    }
}

// ---- Jumps --------------------------------------------------------------------------------------------------

void PlayerKinematics::StartLifting() {
    engine::Rigidbody* body = PlayerRigidbody();
    const float vz = body != nullptr ? body->Velocity().z : 0.0f;
    // The climb starts against a stationary ramp, hence the zero; OnTruckEnter passes the truck's
    // own speed in that place. The helper returns the forward speed to climb with.
    const float newVz = jump.StartLifting(GetTransform(), vz, 0.0f);
    if (body != nullptr) {
        engine::Vector3 v = body->Velocity();
        v.z = newVz;
        body->SetVelocity(v);
    }
}

void PlayerKinematics::OnTruckEnter(engine::Object& truck) {
    const auto* behaviour = truck.GetComponent<TruckBehaviour>();
    const auto* truckBody = truck.GetComponent<engine::Rigidbody>();
    engine::Rigidbody* body = PlayerRigidbody();
    if (behaviour == nullptr || truckBody == nullptr) {
        // A scene set-up error: nothing to climb.
        engine::Log::Error(kLog, "the truck \"" + truck.Name() + "\" has no truck behaviour or body; no climb");
        return;
    }
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::Ramp);
    }
    engine::Vector3 v = body != nullptr ? body->Velocity() : engine::Vector3{};
    // Sideways motion is removed so that the car climbs in line with the truck and does not slide
    // off during the lift.
    v.x = 0.0f;
    v.z = jump.StartLifting(GetTransform(), v.z, truckBody->Velocity().z);
    if (body != nullptr) {
        body->SetVelocity(v);
    }
    // Kept for the moment the climb becomes a jump, when HandleJumpEvents decides from it whether
    // the truck grants a boost.
    truckOverType = static_cast<int>(behaviour->TypeOfTruck());
    transformInto = static_cast<int>(behaviour->CarOverTruckType());
}

void PlayerKinematics::CompleteJump(float distanceZ) {
    jump.StartJump(GetTransform(), PlayerRigidbody(), distanceZ);
    // A jump begun directly reports its start by hand, so the draft particles stop and the truck
    // boost is considered, as for a jump that follows a climb.
    HandleJumpEvents({true, false, false});
    jump.liftAngle = 45.0f;
}

void PlayerKinematics::FastEndJump() { jump.FastEnd(); }

void PlayerKinematics::OnFlyingEnded() {
    // Set before StartJump so that the new jump begins with the descending path already chosen.
    jump.forceJumpDescendingParabola = true;
    jump.StartJump(GetTransform(), PlayerRigidbody(), 10.0f);
    HandleJumpEvents({true, false, false});
    const float x = GetTransform().Position().x;
    for (int i = 0; i < 5; ++i) {
        // While flying, the car's position may no longer match its lane number, so the lane is
        // taken from x. The first lane centre closer than 1.5 wins; if none is that close, the old
        // lane stays.
        if (std::fabs(x - KorvaneEnvironment::LaneX(i)) < 1.5f) {
            lanes.currentLane = i;
            break;
        }
    }
}

void PlayerKinematics::HandleJumpEvents(const vehicles::detail::JumpMotion::Events& events) {
    // The three flags are tested independently, so one call can handle several events, in the
    // order start, first landing, second landing.
    if (events.jumpStarted) {
        if (PlayerDraft* draft = Draft()) {
            draft->ActivateDraftParticles(false);
        }
        // A turbo truck (TruckBehaviour::TruckType Turbo) starts the slipstream boost when no turbo runs.
        constexpr int kTurboTruck = 1;
        if (truckOverType == kTurboTruck && !turboOn) {
            if (const LevelRoot* level = LevelRoot::Instance()) {
                level->Broadcast("ActivateTruckTurbo", true);
            }
        }
    }
    if (events.firstLanding) {
        const KorvaneGameplay* gameplay = GameplayManager();
        if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
            const bool tank = gameplay != nullptr && gameplay->CurrentSpecialCar() == CarId::Tank;
            sounds->PlayGeneralGameSound(tank ? KorvaneSounds::GeneralGameSounds::LandingTank
                                              : KorvaneSounds::GeneralGameSounds::Landing);
        }
        SendMessage("OnPlayerLand", engine::SendOptions::DontRequireReceiver);
        SendToCamera("StartShakeCamera", FollowCharacter::ShakeData(0.8f, 0.8f, 0.0f));
        LandingBlast();
    }
    if (events.secondLanding) {
        KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
        if (tutorial != nullptr && tutorial->TutorialActive()) {
            tutorial->EndTutorial();
        }
    }
    if (events.secondLanding && isStopping) {
        forwardAcc = -std::fabs(forwardAcc);  // the time ran out in the air: coasting resumes
    }
}

void PlayerKinematics::LandingBlast() {
    const KorvaneGameplay* gameplay = GameplayManager();
    // Without a spawner there is no list of opponents, so the landing has its sound, message and
    // camera shake but pushes nobody.
    const KorvaneSpawnManager* spawner = gameplay != nullptr ? gameplay->GetComponent<KorvaneSpawnManager>() : nullptr;
    if (spawner == nullptr) {
        return;
    }
    const engine::Vector3 pc = GetTransform().Position();
    for (const auto& handle : spawner->ActiveOpponents()) {
        engine::Object* opponent = handle.Get();
        if (opponent == nullptr) {
            continue;  // destroyed before the landing
        }
        const bool target = opponent->Name().find("TrafficVehicle") != std::string::npos || opponent->CompareTag("Police");
        if (!target) {
            continue;
        }
        const engine::Vector3 po = opponent->GetTransform().Position();
        if (engine::Vector3::Distance(po, pc) >= jump.radiusExplosionEndJump) {
            continue;
        }
        // The angle between the two positions seen from the world's origin, as the opponents expect it.
        const float lengths = pc.Magnitude() * po.Magnitude();
        float angle = 0.0f;
        // With the car or the opponent practically at the origin the division has no meaning, so
        // the angle stays 0.
        if (lengths >= 1e-15f) {
            // Rounding can push the cosine slightly past 1 for nearly parallel vectors, and acos
            // would then return NaN, which would be passed on to the opponent.
            const float cosine = std::clamp(engine::Vector3::Dot(pc, po) / lengths, -1.0f, 1.0f);
            angle = std::acos(cosine) * kRadiansToDegrees;
        }
        float value = angle * kRadiansToDegrees;
        // The sign carries the side: an opponent with a smaller x than the car receives a negative
        // value.
        if (pc.x > po.x) {
            value = -value;
        }
        opponent->SendMessage("OnPlayerEndJump", value, engine::SendOptions::DontRequireReceiver);
    }
}

// ---- Crashes, shield, protection -----------------------------------------------------------------------------

void PlayerKinematics::OnCollisionEnter(const engine::Collision& collision) { Crash(collision); }

void PlayerKinematics::Crash(const engine::Collision& collision) {
    if (collision.ContactCount() == 0) {
        return;  // a report without contact points says nothing about the crash
    }
    const float now = MasterTime();
    // Contacts during a jump are ignored, as are those soon after a crash that counted. The window
    // starts at the last counted crash, and ignored contacts do not prolong it.
    if (jump.isJumping || (avoidFrequentCollisionTime >= 0.0f && now - avoidFrequentCollisionTime < CrashRules::kRepeatWindow)) {
        return;
    }
    if (PlayerDraft* draft = Draft()) {
        draft->PalyerHasCollided();
    }
    const float normalX = collision.GetContact(0).normal.x;
    const bool side = CrashRules::IsSideCrash(normalX);
    // With a shield, a front crash is handed to the other object and has no effect on the car. A
    // side contact goes on and gets its effect and sound, but stops at the protection check below.
    if (shieldOn && !side) {
        if (engine::Object* other = collision.GetObject()) {
            other->SendMessage("OnPlayerWithShieldCollison", static_cast<engine::Collider*>(GetComponent<engine::Collider>()),
                               engine::SendOptions::DontRequireReceiver);
        }
        return;
    }
    KorvaneGameplay* gameplay = GameplayManager();
    if (!side) {
        // Roughly three in ten front crashes are accompanied by speech.
        if (engine::Random::Range(0, 100) > 70) {
            if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
                sounds->PlaySpeech(KorvaneSounds::Speech::Collision);
            }
        }
        ActivateFrontCollisionEffect();
        // The reference point for the backward damping in FixedUpdate, which acts once the car has
        // been thrown back more than 2 units from here.
        collisionPosition = distance;
    } else {
        ActivateSideCollisionEffect(normalX > 0.0f);
    }
    SendMessage("PlayPlayerSound", PlayerSounds::PlayerSoundsType::Hit, engine::SendOptions::DontRequireReceiver);
    if (!side && gameplay != nullptr) {
        gameplay->UpdateRunParameter(KorvaneGameplay::RunParameters::HitsCount, 1);
    }
    // A turbo, slipstream or shield keeps the speed, but the sound and the hit count above have
    // already been applied. The repeat window is not started either, so the next contact is
    // handled in full.
    if (turboOn || isDead || slipstreamOn || shieldOn) {
        return;
    }
    avoidFrequentCollisionTime = now;
    // A side scrape starts the repeat window but costs no speed and does not knock the car to
    // another lane.
    if (side) {
        return;
    }
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    const float kept = data != nullptr ? data->GetPlayerSpeedReductionPerHit() : 0.5f;
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        // The speed recorded at the end of the last step is scaled, because the contact itself may
        // already have changed the body's velocity. With 0.5 kept, a recorded 40 becomes 20.
        body->SetVelocity(prevVel * kept);
    }
    // Starts the period in which DriveForward cuts the acceleration to a tenth. Its length depends
    // on the resistance range and the saved level.
    timeLostForHit = CrashRules::TimeLostForHit(resistanceMin, resistanceMax, SavedUpgradeLevel(PlayerDataType::Resistance));
    KnockAside();
}

void PlayerKinematics::KnockAside() {
    // The lane and a random draw decide the side. The impulse acts on the body directly, while the
    // two flags ask LaneInput for a matching lane change in the next step.
    const CrashRules::Knock knock = CrashRules::KnockAside(lanes.currentLane, engine::Random::Range(1, 100));
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        body->AddForce({knock.impulseX, 0.0f, 0.0f}, engine::Rigidbody::ForceMode::Impulse);
    }
    goOneLaneDx = knock.goOneLaneDx;
    goOneLaneSx = knock.goOneLaneSx;
}

void PlayerKinematics::Push(float side, float backwards) {
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        // The backward part follows the car's own heading, while the side part is along the
        // world's x axis. As impulses, both are divided by the mass: 350 on a mass of 100 takes
        // off 3.5.
        body->AddForce(engine::Vector3{side, 0.0f, 0.0f} - GetTransform().Forward() * backwards,
                       engine::Rigidbody::ForceMode::Impulse);
    }
}

void PlayerKinematics::OnShooterDamage() {
    Push(CrashRules::PushSide(lanes.currentLane, engine::Random::Range(1, 100), 600.0f), 350.0f);
}

void PlayerKinematics::OnHelicopterDamage() {
    Push(CrashRules::PushSide(lanes.currentLane, engine::Random::Range(1, 100), 2500.0f), 2500.0f);
}

void PlayerKinematics::OnMineCollision() {
    KnockAside();
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        engine::Vector3 v = body->Velocity();
        // A mine costs three tenths of the forward speed, so 30 becomes 21. Unlike Crash, it
        // starts no lost time and does not look at turbo or shield.
        v.z *= 0.7f;
        body->SetVelocity(v);
    }
}

void PlayerKinematics::OnTruckLateralcollision() {
    // The inputs are dropped first, so the next step does not steer straight back into the truck
    // from a key still held.
    inputLeft = inputRight = false;
    lanes.LateralCollision();
}

void PlayerKinematics::OnShieldActive(bool on) {
    // The shield effect is shown at once, but shieldOn stays false. OnTurboActive(false) finds
    // backupShieldOn set and calls this method again.
    if (on && turboOn) {
        backupShieldOn = true;
        SendMessage("ActivateShieldFx", true, engine::SendOptions::DontRequireReceiver);
        return;  // the shield starts when the turbo ends
    }
    shieldOn = on;
    SendMessage("ActivateShieldFx", on, engine::SendOptions::DontRequireReceiver);
    const KorvaneGameplay* gameplay = GameplayManager();
    // For special vehicles the flag and the effect change, but the mass is left alone.
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() != CarId::None) {
        return;
    }
    engine::Rigidbody* body = PlayerRigidbody();
    if (body == nullptr) {
        return;
    }
    if (on) {
        // A second activation finds the mass already infinite. Storing that value would make the
        // shield's end restore an infinite mass, so the backup keeps the last finite one.
        if (std::isfinite(body->Mass())) {
            backupPlayerMass = body->Mass();
        }
        body->SetMass(engine::Rigidbody::kInfiniteMass);
    } else {
        body->SetMass(backupPlayerMass);
    }
}

void PlayerKinematics::OnEquipBooster(gamedata::BoosterType booster) {
    if (booster == gamedata::BoosterType::Shield) {
        OnShieldActive(true);
    }
}

void PlayerKinematics::SetColliderTrigger(bool trigger) {
    if (auto* collider = GetComponent<engine::Collider>()) {
        collider->SetIsTrigger(trigger);
    }
}

void PlayerKinematics::OnCollisionProtectionActivation(bool active) {
    if (active) {
        SetColliderTrigger(true);
        const KorvaneGameplay* gameplay = GameplayManager();
        // Activating again restarts the full time. Without a gameplay manager the protection lasts
        // one second.
        collisionProtectionTimer = gameplay != nullptr ? gameplay->CollisionProtectionTime() : 1.0f;
        return;
    }
    // If a turbo has started meanwhile, the collider stays a trigger. The end of that turbo starts
    // a new protection period, which then makes the car solid again.
    if (!turboOn) {
        collisionProtectionTimer = -1.0f;
        SetColliderTrigger(false);
    }
}

void PlayerKinematics::ActivateFrontCollisionEffect() {
    // The pooled crash effects come with the object pools.
}

void PlayerKinematics::ActivateSideCollisionEffect(bool /*rightSide*/) {
    // The pooled crash effects come with the object pools.
}

// ---- End of the countdown ------------------------------------------------------------------------------------

void PlayerKinematics::OnTimeEnded() {
    // The boosts end before the stop begins. Ending the turbo also brings back a waiting shield
    // and starts the collision protection.
    if (turboOn) {
        OnTurboActive(false);
    }
    if (slipstreamOn) {
        OnSlipstreamActive(false);
    }
    if (UISharedData* shared = SharedData()) {
        shared->ResetScoreMultiplier();
    }
    isStopping = true;
    // In the air the acceleration keeps its sign, and HandleJumpEvents makes it negative at the
    // second landing. On the ground, coasting starts at once.
    if (!jump.isJumping) {
        forwardAcc = -std::fabs(forwardAcc);
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->Broadcast("OnTurboEnd");
        level->Broadcast("OnTruckTurboEnd");
    }
}

void PlayerKinematics::OnCheckpointEnter() {
    // A checkpoint reached while still coasting cancels the stop. After OnTimeEndedForReal the
    // flag is already false, so a late checkpoint does not revive the car.
    if (isStopping) {
        isStopping = false;
        forwardAcc = std::fabs(forwardAcc);
    }
}

void PlayerKinematics::OnTimeEndedForReal() {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlaySpeech(KorvaneSounds::Speech::TimeEnd);
    }
    // The sign is put back now, so a resurrected car accelerates forward without further
    // preparation.
    forwardAcc = std::fabs(forwardAcc);
    isStopping = false;
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        body->AddTorque({0.0f, 10.0f, 0.0f}, engine::Rigidbody::ForceMode::Impulse);
        engine::Vector3 v = body->Velocity();
        v.z = 0.0f;
        body->SetVelocity(v);
        body->SetConstraints(Constraints::None);
        body->SetConstraints(Constraints::FreezeAll);
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->Broadcast("PlayerIsDead");
    }
    faces::Face<faces::IUIRoot>::Get().LaunchTimeOutFlyer();
    // This reaches the other components on the car; PlayerInputs answers it by closing its gate.
    SendMessage("OnDead", engine::SendOptions::DontRequireReceiver);
    SendToCamera("StopShakeCamera");
    if (KorvaneGameplay* gameplay = GameplayManager()) {
        // The fraction is cut off, not rounded: a distance of 1234.9 scores 1234.
        gameplay->SetCurrentRunScore(XOL::Core::Truncation::ToInt32(distance));
    }
    // The distance is converted before truncation, so the fraction still counts in the conversion.
    PlayerPersistentData::Instance().SetBestMeters(
        XOL::Core::Truncation::ToInt32(distance * KorvaneUtils::ToKorvaneMeters));
    // From here FixedUpdate carries on nothing but a jump under way. The flag is set before the
    // default car is asked for, so that request already finds this car dead.
    isDead = true;
    if (KorvaneGameplay* gameplay = GameplayManager()) {
        gameplay->GetObject().SendMessage("BackToDefaultCar", engine::SendOptions::DontRequireReceiver);
    }
}

void PlayerKinematics::PlayerIsResurrected() {
    isStopping = isDead = false;
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        // Lifts the full freeze set at death and leaves the same freedom of movement as
        // OnStartPlayerRun.
        body->SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    }
    const KorvaneGameplay* gameplay = GameplayManager();
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() != CarId::None) {
        if (PlayerDraft* draft = Draft()) {
            draft->ActivateDraftParticles(true);
        }
    }
}

// ---- Small helpers ------------------------------------------------------------------------------------------

void PlayerKinematics::SendToCamera(std::string_view message) const {
    // The camera is looked up in Start, so messages sent before that, or after the camera is gone,
    // are dropped without an error.
    if (engine::Object* camera = cameraRef.Get()) {
        camera->SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

// The same delivery for messages with an argument. The body is defined in this source file, so the
// calls here are the ones that can instantiate it.
template <class A>
void PlayerKinematics::SendToCamera(std::string_view message, const A& arg) const {
    if (engine::Object* camera = cameraRef.Get()) {
        camera->SendMessage(message, arg, engine::SendOptions::DontRequireReceiver);
    }
}
