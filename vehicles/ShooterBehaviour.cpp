/*
 * Makes a pursuer car follow the player's lane and shoot at intervals while its PoliceBehaviour
 * keeps the distance. FixedUpdate runs two countdowns that work against each other: sharing the
 * lane runs the shot timer and renews the lane delay, being apart runs the lane delay and renews
 * the shot timer. A shot reaches the player as a message, with no ray or aim test, so equal lane
 * numbers are all it takes.
 */
#include "vehicles/ShooterBehaviour.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/PlayerKinematics.h"
#include "vehicles/PoliceBehaviour.h"

#include "race/sounds/KorvaneEffectsSounds.h"

#include "engine/scene/World.h"

void ShooterBehaviour::Awake() {
    if (auto* car = GetComponent<OpponentKinematics>()) {
        opponentK = car->HandleAs<OpponentKinematics>();
    }
    if (auto* behaviour = GetComponent<PoliceBehaviour>()) {
        police = behaviour->HandleAs<PoliceBehaviour>();
    }
    random = engine::RandomStream("ShooterBehaviour." + GetObject().Name());
}

void ShooterBehaviour::Start() { muzzle.Hide(shooterMuzzle.Get()); }

void ShooterBehaviour::FixedUpdate() {
    if (playerKin.Get() == nullptr) {
        if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            if (auto* car = player->GetComponent<PlayerKinematics>()) {
                playerKin = car->HandleAs<PlayerKinematics>();
            }
        }
    }
    PlayerKinematics* player = playerKin.Get();
    OpponentKinematics* car = opponentK.Get();
    const PoliceBehaviour* behaviour = police.Get();
    if (player == nullptr || car == nullptr || behaviour == nullptr) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    engine::Object* flash = shooterMuzzle.Get();
    if (behaviour->State() == PoliceBehaviour::EnemyState::KeepDistance) {
        if (car->CurrentLane() == player->CurrentLane()) {
            nextShotTime -= dt;
            // Redrawn on each step in the shared lane, so once the player moves off the car waits
            // 0.6 to 1.2 seconds before it follows.
            changeLaneTimer = random.Range(0.6f, 1.2f);
            if (nextShotTime < 0.0f) {
                if (KorvaneEffectsSounds* fx = KorvaneEffectsSounds::Instance()) {
                    fx->PlayFxSoundInPosition(GetTransform().Position(), KorvaneObjectsPool::ObjectType::Explosion);
                }
                nextShotTime = fireRate;
                muzzle.Show(flash);
                player->GetObject().SendMessage("OnShooterDamage", engine::SendOptions::DontRequireReceiver);
            }
        } else {
            // Being out of the lane restores the full wait, so the first shot comes just over
            // fireRate seconds after the lanes meet.
            nextShotTime = fireRate;
            changeLaneTimer -= dt;
            if (changeLaneTimer < 0.0f) {
                car->SetCurrentLane(player->CurrentLane());  // its lane force carries it over
            }
        }
    } else {
        muzzle.Hide(flash);
        nextShotTime = fireRate;
    }
    // Runs on steps without a shot too, because the flash is advanced by dt here.
    muzzle.Step(flash, dt);
}
