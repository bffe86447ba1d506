/*
 * Runs a police car or a road block from its approach to its removal or wreck. Awake caches the
 * managers and components and resets the car, and each physics step then compares its z with the
 * player's, looks for traffic ahead, runs the state machine and tests whether the car has left the
 * scene. The states steer mostly by rewriting the acceleration and top speed of
 * OpponentKinematics. Road blocks skip all that and just wait to be passed or hit. A hit by the
 * player ends in Destruction, and cars that come from behind hand the turn to the next one through
 * the spawn manager.
 */
#include "vehicles/PoliceBehaviour.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/PlayerKinematics.h"

#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"

#include "data/KorvaneSingleRunMissionsTypes.h"
#include "faces/Face.h"
#include "faces/GameLayers.h"
#include "faces/IUIManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

using MissionType = KorvaneSingleRunMissionsTypes::MissionType;
using OpponentId = OpponentKinematicsTypes::OpponentId;
// Turns metres per second into km/h, the unit of the speed limits compared below.
constexpr float kToKmh = 1.0f / OpponentKinematics::kToMetersPerSecs;
// Lanes count from 0, so the rightmost one is 4.
constexpr int kLanes = 5;

}  // namespace

// Copies the settings alone. State, timers and cached component handles start at their defaults,
// and the copy's own Awake fills them in, so a new setting has to be added to this list to survive
// copying.
PoliceBehaviour::PoliceBehaviour(const PoliceBehaviour& other)
    : faces::IPoliceBehaviour(other),
      enterStyle(other.enterStyle),
      behaviour(other.behaviour),
      keepDistance(other.keepDistance),
      lifeTime(other.lifeTime),
      clampSpeedAt(other.clampSpeedAt),
      policeLights(other.policeLights),
      shadow(other.shadow),
      policeMaterials(other.policeMaterials),
      blinkPeriod(other.blinkPeriod) {
    badGuyBackupValues.reserve(2);
}

// ---- Waking ---------------------------------------------------------------------------------------------------

void PoliceBehaviour::Awake() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        rb = body->HandleAs<engine::Rigidbody>();
    }
    // Each bit set here is taken out of the default raycast mask later, so the traffic rays pass
    // through blocks, bonuses and the player and do not trigger a lane change for them.
    ignoreLayers = (1u << engine::PhysicsLayers::kIgnoreRaycast) | (1u << GameLayers::kBlocks) |
                   (1u << GameLayers::kBonus) | (1u << GameLayers::kPlayer);
    // A manager that is not found leaves its handle empty; the code that uses these handles tests
    // them first, so the car still runs without that manager.
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
            gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
        }
        if (auto* spawner = managers->GetComponent<KorvaneSpawnManager>()) {
            spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
        }
        if (auto* enemies = managers->GetComponent<KorvaneEnemiesManager>()) {
            enemiesManager = enemies->HandleAs<KorvaneEnemiesManager>();
        }
        if (auto* environment = managers->GetComponent<KorvaneEnvironment>()) {
            environmentManager = environment->HandleAs<KorvaneEnvironment>();
        }
    }
    if (auto* car = GetComponent<OpponentKinematics>()) {
        opponentK = car->HandleAs<OpponentKinematics>();
    }
    if (auto* siren = GetComponent<engine::AudioSource>()) {
        policeSound = siren->HandleAs<engine::AudioSource>();
    }
    if (engine::Object* rig = policeLights.Get()) {
        if (auto* particles = rig->GetComponent<engine::ParticleSystem>()) {
            policeLightsParticles = particles->HandleAs<engine::ParticleSystem>();
        }
    }
    state = EnemyState::Approaching;
    // The body's material by location: Europe, New York, USA, Asia.
    const KorvaneEnvironment* environment = environmentManager.Get();
    if (engine::Object* body = GetObject().Find("police_car"); body != nullptr && environment != nullptr) {
        constexpr std::array<std::size_t, 4> kByLocation{2, 0, 3, 1};
        const auto location = static_cast<std::size_t>(environment->currentEnvironment);
        // The table turns a location into a material index: location 0 takes material 2 and
        // location 1 takes material 0. Values above 3 are cut to 3 and take material 1, which
        // keeps the lookup inside the table.
        const auto& material = policeMaterials[kByLocation[std::min<std::size_t>(location, 3)]];
        auto* renderer = body->GetComponent<engine::MeshRenderer>();
        if (renderer != nullptr && material != nullptr) {
            renderer->SetSharedMaterial(material);
        }
    }
    if (engine::Object* rig = policeLights.Get()) {
        if (engine::Object* red = rig->Find("lamp_red")) {
            lampRed = red->GetHandle();
        }
        if (engine::Object* blue = rig->Find("lamp_blue")) {
            lampBlue = blue->GetHandle();
        }
    }
    // Pooled copies of one template would all draw the same numbers: each car draws from its own stream.
    random = engine::RandomStream("PoliceBehaviour." + GetObject().Name());
    // Has to come last: it backs up the speeds through opponentK and switches the lights through
    // the handles found above.
    Initialize(false);
}

// Lets a pooled car that was wrecked in an earlier use be destroyed again.
void PoliceBehaviour::OnEnable() { destroyed = false; }

void PoliceBehaviour::Start() {
    // Everything goes dark first, then road blocks and cars from behind light up at once. A car
    // from the front stays dark until ActivatePolice.
    LightsReset();
    ShowShadow(true);
    isNowSuperable = false;
    if (behaviour == ObjectType::RoadBlock || enterStyle == EnterStyle::FromBehind) {
        LightsOnNow();
    }
}

// Looks the player up on first use and again whenever the handle has gone empty, for example after
// the player's object was replaced. The result is null while no player exists, so callers must
// test it.
PlayerKinematics* PoliceBehaviour::Player() {
    if (playerKin.Get() == nullptr) {
        if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            if (auto* car = player->GetComponent<PlayerKinematics>()) {
                playerKin = car->HandleAs<PlayerKinematics>();
            }
        }
    }
    return playerKin.Get();
}

void PoliceBehaviour::SetSpeeds(float acceleration, float topSpeed) {
    if (OpponentKinematics* car = opponentK.Get()) {
        car->SetupBadGuyParameters(acceleration, topSpeed);
    }
}

// ---- Messages ---------------------------------------------------------------------------------------------------

void PoliceBehaviour::Initialize(bool flag) {
    static_cast<void>(Player());
    state = EnemyState::Approaching;
    badGuyBackupValues.clear();
    // The backup has to be taken before SetSpeeds below overwrites both values; ResetBadGuy puts
    // them back in this same order, acceleration first.
    if (const OpponentKinematics* car = opponentK.Get()) {
        badGuyBackupValues.push_back(car->forwardAcc);
        badGuyBackupValues.push_back(car->maxSpeed);
    }
    isNowSuperable = false;
    // A car ahead drives slowly and dark so that the player closes in on it, while one from behind
    // gets a high top speed to catch up, with its lights already on.
    if (enterStyle == EnterStyle::FromFront) {
        SetSpeeds(5.0f, 140.0f);
        LightsOff();
    } else {
        SetSpeeds(15.0f, 380.0f);
        LightsOnNow();
    }
    if (KorvaneGameplay* gameplay = gameplayManager.Get()) {
        gameplay->SetIsBadGuyActive(flag);
    }
}

void PoliceBehaviour::InitializeDistance(int index) {
    constexpr std::array<float, 3> kDistances{50.0f, 30.0f, 20.0f};
    // An index outside 0 to 2 leaves the present distance as it is.
    if (index >= 0 && index < static_cast<int>(kDistances.size())) {
        keepDistance = kDistances[static_cast<std::size_t>(index)];
    }
}

void PoliceBehaviour::ActivatePolice() {
    // The speech comes before the position test, so a car from the front announces itself even
    // when the activation is then turned down.
    if (enterStyle == EnterStyle::FromFront) {
        PlaySpeech(static_cast<int>(KorvaneSounds::Speech::PoliceEnter));
    }
    const PlayerKinematics* player = Player();
    if (player == nullptr || GetTransform().Position().z - player->GetTransform().Position().z <= 0.0f) {
        return;  // a car that is not ahead of the player is not activated
    }
    state = EnemyState::KeepDistance;
    // Matching the player's acceleration and speed holds the gap; StateStep renews both in each
    // KeepDistance step.
    SetSpeeds(player->ForwardAcceleration(), player->CurrentSpeed());
    // The countdown to driving away starts here and runs only in the KeepDistance state.
    lifeTimer = lifeTime;
    LightsOnNow();
}

// Ends this car's turn: the enemies manager is told, the state goes back to Approaching, and a
// police car from behind calls up its successor. Destruction uses this as its last step.
void PoliceBehaviour::DectivatePolice() {
    if (const KorvaneEnemiesManager* enemies = enemiesManager.Get()) {
        enemies->GetObject().SendMessage("OnEndPoliceCar", engine::SendOptions::DontRequireReceiver);
    }
    state = EnemyState::Approaching;
    if (behaviour == ObjectType::Police && enterStyle == EnterStyle::FromBehind) {
        NextCar();
    }
}

void PoliceBehaviour::ResetBadGuy() {
    badGuyRayCastTimer = -1.0f;
    isChangingLane = false;
    if (KorvaneGameplay* gameplay = gameplayManager.Get()) {
        gameplay->SetIsBadGuyActive(false);
    }
    // The speeds are restored only when Initialize stored both of them. Since the list is cleared
    // afterwards, a second reset leaves the speeds alone.
    if (badGuyBackupValues.size() == 2) {
        SetSpeeds(badGuyBackupValues[0], badGuyBackupValues[1]);
    }
    badGuyBackupValues.clear();
    state = EnemyState::Approaching;
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("RestartEnemiesManager", false, engine::SendOptions::DontRequireReceiver);
    }
}

void PoliceBehaviour::NextCar() {
    if (const KorvaneSpawnManager* spawner = spawnManager.Get()) {
        // isMyTurn travels with the message; a scene whose spawner does not answer it is accepted
        // silently.
        spawner->GetObject().SendMessage("ActivateNextPoliceCar", isMyTurn, engine::SendOptions::DontRequireReceiver);
    }
}

void PoliceBehaviour::PlaySpeech(int speech) const {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlaySpeech(static_cast<KorvaneSounds::Speech>(speech));
    }
}

// ---- Lights and siren -------------------------------------------------------------------------------------------

void PoliceBehaviour::LightsOnNow() {
    lightsOn = true;
    if (engine::ParticleSystem* particles = policeLightsParticles.Get()) {
        // Old particles are cleared so that the effect restarts from nothing.
        particles->Clear();
        particles->Play();
    }
    if (engine::AudioSource* siren = policeSound.Get()) {
        if (KorvaneSoundsManager* sounds = KorvaneSoundsManager::Instance()) {
            sounds->PlaySource(*siren, false);
        } else {
            siren->Play();
        }
    }
}

void PoliceBehaviour::LightsOff() {
    lightsOn = false;
    if (engine::ParticleSystem* particles = policeLightsParticles.Get()) {
        particles->Stop();
    }
    if (engine::AudioSource* siren = policeSound.Get()) {
        if (KorvaneSoundsManager* sounds = KorvaneSoundsManager::Instance()) {
            sounds->StopSource(*siren);
        } else {
            siren->Stop();
        }
    }
    // With lightsOn already false, this puts both lamps out now instead of at the next Update.
    BlinkLamps(0.0f);
}

void PoliceBehaviour::LightsReset() {
    // Without a light rig nothing at all is reset, neither the shadow nor the siren.
    engine::Object* rig = policeLights.Get();
    if (rig == nullptr) {
        return;
    }
    // The shadow comes back on here, so a caller that wants it hidden must hide it after this
    // call.
    ShowShadow(true);
    if (auto* particles = rig->GetComponent<engine::ParticleSystem>()) {
        policeLightsParticles = particles->HandleAs<engine::ParticleSystem>();
    }
    if (auto* siren = GetComponent<engine::AudioSource>()) {
        policeSound = siren->HandleAs<engine::AudioSource>();
        siren->Stop();
    }
    LightsOff();
}

void PoliceBehaviour::ShowShadow(bool visible) {
    if (engine::Object* blob = shadow.Get()) {
        blob->SetActive(visible);
    }
}

// Shows one lamp at a time and swaps them each time blinkPeriod runs out, so a period of 0.2 s
// gives a red and blue cycle of about 0.4 s. While the lights are off both lamps are kept hidden.
void PoliceBehaviour::BlinkLamps(float dt) {
    engine::Object* red = lampRed.Get();
    engine::Object* blue = lampBlue.Get();
    if (!lightsOn) {
        if (red != nullptr) {
            red->SetActive(false);
        }
        if (blue != nullptr) {
            blue->SetActive(false);
        }
        return;
    }
    blinkTimer -= dt;
    if (blinkTimer < 0.0f) {
        // The timer restarts from the full period and drops any overshoot, so one long frame
        // causes a single swap, not several.
        blinkTimer = blinkPeriod;
        blinkRed = !blinkRed;
    }
    if (red != nullptr) {
        red->SetActive(blinkRed);
    }
    if (blue != nullptr) {
        blue->SetActive(!blinkRed);
    }
}

void PoliceBehaviour::Update() { BlinkLamps(GetObject().GetWorld().GetTime().DeltaTime()); }

// ---- Each physics step ------------------------------------------------------------------------------------------

void PoliceBehaviour::FixedUpdate() {
    PlayerKinematics* player = Player();
    if (player == nullptr) {
        return;
    }
    // Road blocks are handled before the OpponentKinematics test, so they work without that
    // component.
    if (behaviour == ObjectType::RoadBlock) {
        RoadBlockStep(player->GetObject());
        return;
    }
    OpponentKinematics* car = opponentK.Get();
    // A wreck is left to the physics: no steering, no states and no leaving test.
    if (car == nullptr || car->IsExploded()) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    // Positive when the police car is ahead of the player, negative when it is behind. The
    // distance tests below all rely on this sign.
    const float dz = GetTransform().Position().z - player->GetTransform().Position().z;
    badGuyRayCastTimer = badGuyRayCastTime;
    // While a lane change is under way no other is asked for.
    if (!isChangingLane) {
        AvoidTrafficAhead(*player);
    }
    // When the player is stopping, the car speeds off instead of waiting beside him. Testing for
    // GoAway keeps the speeds from being set again in each step.
    if (player->PlayerIsStopping() && state != EnemyState::GoAway) {
        state = EnemyState::GoAway;
        SetSpeeds(90.0f, 280.0f);
    }
    // Runs before the leaving test so that a car which StateStep has just marked CanBeDestroyed is
    // skipped there and does not call the next car twice in one step.
    StateStep(*player, dz, dt);
    // Leaving the scene.
    if (enterStyle == EnterStyle::FromBehind && dz > 0.0f) {
        // A car from behind may start more than 30 behind the player, for example at dz -40, and
        // would be removed at once. The leaving test therefore waits until it has been ahead of
        // the player once.
        isNowSuperable = true;
    }
    if ((enterStyle == EnterStyle::FromFront || isNowSuperable) && (dz < -30.0f || dz > 250.0f) &&
        state != EnemyState::CanBeDestroyed) {
        // Setting the state first makes this a one-time step, since the condition above excludes
        // CanBeDestroyed.
        state = EnemyState::CanBeDestroyed;
        LightsReset();
        if (enterStyle == EnterStyle::FromBehind) {
            NextCar();
        }
    }
}

void PoliceBehaviour::RoadBlockStep(const engine::Object& player) {
    // Starts the siren again each time it has run out, so the block keeps sounding until it is
    // removed.
    if (engine::AudioSource* siren = policeSound.Get(); siren != nullptr && !siren->IsPlaying()) {
        if (KorvaneSoundsManager* sounds = KorvaneSoundsManager::Instance()) {
            sounds->PlaySource(*siren, false);
        } else {
            siren->Play();
        }
    }
    const engine::Rigidbody* playerBody = player.GetComponent<engine::Rigidbody>();
    const engine::Vector3 p = playerBody != nullptr ? playerBody->Position() : player.GetTransform().Position();
    const engine::Vector3 block = GetTransform().Position();
    // The block is given back once the player is more than 30 past it or has dropped more than 10
    // below it. At block z 100, that is from just beyond z 130.
    if (p.z - block.z > 30.0f || p.y - block.y < -10.0f) {
        if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
            pools->NotifyDestroyingExplosion(&GetObject());
            pools->NotifyDestroyingParent(GetObject(), ObjectType::RoadBlock);
        }
    }
}

// Casts a ray 20 long straight down the road, moved 3.33 to the right for side 1 or to the left
// for side -1. True means that nothing in the remaining layers was hit.
bool PoliceBehaviour::SideClear(engine::Vector3 origin, float side) const {
    const std::uint32_t mask = engine::PhysicsLayers::kDefaultRaycastLayers & ~ignoreLayers;
    return !engine::Physics::Raycast(origin + engine::Vector3::Right() * (3.33f * side), engine::Vector3::Forward(), 20.0f, mask);
}

// Looks for an obstacle in front of the car and, if a side is free, asks for a change of one lane
// by message. The move itself is not done here. Only ordinary police cars with a body and
// kinematics take part.
void PoliceBehaviour::AvoidTrafficAhead(const PlayerKinematics& /*player*/) {
    OpponentKinematics* car = opponentK.Get();
    const engine::Rigidbody* body = rb.Get();
    if (behaviour != ObjectType::Police || car == nullptr || body == nullptr) {
        return;
    }
    const engine::Vector3 forward = GetTransform().Forward();
    const engine::Vector3 origin = body->Position() + forward * 3.4f + engine::Vector3::Up();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const int lane = car->CurrentLane();
    // The look-ahead grows with speed: 4 up to 250 km/h and 15 above it. In a lane of oncoming
    // traffic it is 100 at any speed, because both cars close the gap.
    float length = body->Velocity().z * kToKmh > 250.0f ? 15.0f : 4.0f;
    if (gameplay != nullptr && gameplay->IsInWrongDirection(lane)) {
        length = 100.0f;
    }
    const std::uint32_t mask = engine::PhysicsLayers::kDefaultRaycastLayers & ~ignoreLayers;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, forward, hit, length, mask)) {
        return;
    }
    const engine::Transform* other = hit.GetTransform();
    // Another police car ahead is no reason to change lanes.
    if (other == nullptr || other->GetObject().GetComponent<PoliceBehaviour>() != nullptr) {
        return;
    }
    int direction = 0;
    // Chooses which side is tried first, about half and half in the middle lanes. Lane 0 tries the
    // right first and lane 4 the left; the other side is tested only if the first is blocked.
    const bool rightFirst = (random.Range(0, 100) > 50 && lane != kLanes - 1) || lane == 0;
    if (rightFirst) {
        direction = SideClear(origin, 1.0f) ? 1 : SideClear(origin, -1.0f) ? -1 : 0;
    } else {
        direction = SideClear(origin, -1.0f) ? -1 : SideClear(origin, 1.0f) ? 1 : 0;
    }
    // With both sides blocked the car keeps its lane and looks again in the next step.
    if (direction != 0) {
        // Stops FixedUpdate from sending another request while this one is carried out.
        isChangingLane = true;
        GetObject().SendMessage("OnChangeLaneBadGuy", direction, engine::SendOptions::DontRequireReceiver);
    }
}

// Carries out one step of the current state. dz is the car's lead over the player and dt the
// physics step; only the KeepDistance countdown uses dt.
void PoliceBehaviour::StateStep(const PlayerKinematics& player, float dz, float dt) {
    engine::Rigidbody* body = rb.Get();
    // The cap keeps the police car from matching a player who drives faster than clampSpeedAt.
    const float playerKmh = std::clamp(player.Speed() * kToKmh, 0.0f, clampSpeedAt);
    switch (state) {
        case EnemyState::Approaching:
            if (enterStyle == EnterStyle::FromBehind) {
                // A car from behind is still catching up until it leads by more than keepDistance
                // minus 20, so a distance of 50 means a lead above 30. Turbo used before that
                // makes it give up; otherwise it goes on to wait for its turn.
                if (dz <= keepDistance - 20.0f) {
                    if (player.TurboOn()) {
                        state = EnemyState::GoAway;
                        SetSpeeds(70.0f, 50.0f);
                    }
                } else {
                    state = EnemyState::WaitingMyTurn;
                    SetSpeeds(player.ForwardAcceleration(), player.CurrentSpeed());
                }
            } else if (dz >= keepDistance) {
                if (player.TurboOn()) {
                    state = EnemyState::GoAway;
                    SetSpeeds(70.0f, 50.0f);
                }
            } else {
                ActivatePolice();
            }
            break;
        case EnemyState::KeepDistance:
            if (body != nullptr) {
                // The speeds match the player's, so drag trims the gap: more when the car is too
                // far ahead, letting the player come closer, and less when it is too near.
                body->SetDrag(dz > keepDistance ? 0.3f : 0.1f);
            }
            SetSpeeds(player.ForwardAcceleration(), playerKmh);
            lifeTimer -= dt;
            // Its time is up: the car leaves, and one from behind calls the next car without
            // waiting to be out of sight.
            if (lifeTimer < 0.0f) {
                state = EnemyState::GoAway;
                SetSpeeds(70.0f, 50.0f);
                if (enterStyle == EnterStyle::FromBehind) {
                    NextCar();
                }
            }
            break;
        case EnemyState::GoAway:
            // The speeds were set on entering this state, so all that remains is to wait until the
            // car is more than 200 ahead or 30 behind.
            if (dz > 200.0f || dz < -30.0f) {
                state = EnemyState::CanBeDestroyed;
                LightsReset();
                if (enterStyle == EnterStyle::FromBehind) {
                    NextCar();
                }
            }
            break;
        case EnemyState::CanBeDestroyed:
            break;
        // This case never changes the state itself. The car holds its place ahead until
        // ActivatePolice is called and moves it to KeepDistance.
        case EnemyState::WaitingMyTurn:
            if (body != nullptr) {
                // The drag rises later than in KeepDistance: with a distance of 50, only past a
                // lead of 75.
                body->SetDrag(dz > 1.5f * keepDistance ? 0.3f : 0.1f);
            }
            // Too close without turbo, the car sprints ahead to regain its distance. Otherwise it
            // aims at 80 percent of the player's speed, 160 for 200, so that the player slowly
            // gains on it.
            if (dz < keepDistance && !player.TurboOn()) {
                SetSpeeds(20.0f, 380.0f);
            } else {
                SetSpeeds(player.ForwardAcceleration(), std::clamp(0.8f * player.CurrentSpeed(), 0.0f, clampSpeedAt));
            }
            break;
    }
}

// ---- Destruction --------------------------------------------------------------------------------------------------

void PoliceBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    const engine::Object* other = collision.GetObject();
    // The contact count is tested because the first contact is read just below.
    if (other == nullptr || !other->CompareTag("Player") || collision.ContactCount() == 0) {
        return;
    }
    // The normal must lie within about 26 degrees of the world's x axis, which means a hit from
    // the side. Running into a police car from behind does not wreck it, while a road block breaks
    // from any direction.
    const bool side = std::fabs(collision.GetContact(0).normal.x) >= 0.9f;
    if (side || behaviour == ObjectType::RoadBlock) {
        Destruction();
    }
}

void PoliceBehaviour::OnTriggerEnter(engine::Collider& other) {
    // A trigger carries no contact normal, so touching it is enough whatever the direction.
    if (other.GetObject().CompareTag("Player")) {
        Destruction();
    }
}

void PoliceBehaviour::Destruction() {
    // A wreck tumbling against the player is not destroyed again (and not counted again for the missions).
    OpponentKinematics* car = opponentK.Get();
    if (destroyed || (car != nullptr && car->IsExploded())) {
        return;
    }
    // Set before the messages go out, so that a further hit is ignored from here on. For an object
    // without OpponentKinematics this flag is the only guard against a second bounty.
    destroyed = true;
    // The bounty is the race's; the in-race page only shows it.
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->CreditPoliceBounty();
    }
    if (engine::Object* page = faces::Face<faces::IUIManager>::Get().ActivePageObject()) {
        page->SendMessage("OnPoliceDestroyed", engine::SendOptions::DontRequireReceiver);
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("OnDestroyspecificCar", OpponentId::TrafficPolice,
                                            engine::SendOptions::DontRequireReceiver);
        level->GetObject().BroadcastMessage("OnGenericMissionEvent", MissionType::DestroyTraffic,
                                            engine::SendOptions::DontRequireReceiver);
    }
    PlaySpeech(static_cast<int>(KorvaneSounds::Speech::BadGuy));
    if (engine::Rigidbody* body = rb.Get()) {
        // The blast is centred one unit ahead of the body and acts as a change of velocity, so the
        // car's mass does not weaken it.
        body->AddExplosionForce(30.0f, body->Position() + GetTransform().Forward(), 2.0f, 3.0f,
                                engine::Rigidbody::ForceMode::VelocityChange);
        // With the constraints lifted the wreck can tumble freely.
        body->SetConstraints(engine::Rigidbody::Constraints::None);
    }
    if (car != nullptr) {
        // From now on FixedUpdate leaves the car alone, so the speeds and states no longer work
        // against the tumbling.
        car->SetIsExploded(true);
    }
    LightsReset();
    // Must follow LightsReset, which turns the shadow on again.
    ShowShadow(false);
    DectivatePolice();
}
