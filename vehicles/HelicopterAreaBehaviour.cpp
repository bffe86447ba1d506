/*
 * Runs a spotlight circle that keeps level with the player's car, changes lanes on a timer and
 * pays coins while the car is inside it. Awake makes the circle as a separate object, hidden until
 * StartShooting. From then on FixedUpdate slides it towards the chosen lane, counts down the lane
 * and coin timers and turns the light cone to it. The circle's trigger reports the car through
 * OnTargetEntered and OnTargetExit, which set the flag that FixedUpdate reads for the coins.
 * StopShooting ends the aiming but leaves the circle object in place for the next start.
 */
#include "vehicles/HelicopterAreaBehaviour.h"

#include "vehicles/HelicopterTargetBehaviour.h"
#include "vehicles/PlayerKinematics.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/spawning/KorvaneSpawnManager.h"

#include "core/Truncation.h"
#include "data/KorvaneDataLoader.h"
#include "faces/Face.h"

#include "engine/render/MeshRenderer.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <array>
#include <cmath>

namespace {

constexpr int kLanes = 5;
constexpr float kSlideSpeed = 20.0f;  // metres a second the lit circle slides between lanes
constexpr float kRoadLift = 0.1f;

}  // namespace

void HelicopterAreaBehaviour::Awake() {
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* environment = managers->GetComponent<KorvaneEnvironment>()) {
            environmentManager = environment->HandleAs<KorvaneEnvironment>();
        }
    }
    if (const engine::Object* templ = targetTemplate.Get()) {
        engine::Object& made = GetObject().GetWorld().Instantiate(*templ);
        // On the road, not under the helicopter; it lives as long as the helicopter does.
        GetObject().GetWorld().KeepAcrossLoads(made);
        made.SetActive(true);
        made.GetTransform().SetLocalScale({targetScale, targetScale, targetScale});
        if (auto* trigger = made.GetComponent<HelicopterTargetBehaviour>()) {
            // The circle is not a child of the helicopter, so its trigger needs this handle to
            // reach it.
            trigger->helicopterRef = GetObject().GetHandle();
        }
        target = made.GetHandle();
        targetRenderers.clear();
        for (engine::MeshRenderer* renderer : made.GetComponentsInChildren<engine::MeshRenderer>(true)) {
            targetRenderers.push_back(renderer->HandleAs<engine::MeshRenderer>());
        }
        ShowTarget(false);
    }
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        const auto cone = data->GetHelicopterData();
        // Both values are taken together or not at all. A time of zero or less would pay at every
        // physics step, so the defaults of 5 coins and 0.15 s stay then.
        if (cone[1] > 0.0f) {
            coinsForTimeStep = XOL::Core::Truncation::ToInt32(cone[0]);
            timeSingleCoins = cone[1];
        }
    }
    random = engine::RandomStream("HelicopterAreaBehaviour." + GetObject().Name());
}

// The circle is kept across loads and has no parent here to take it along, so it has to be
// destroyed by hand.
void HelicopterAreaBehaviour::OnDestroy() {
    if (engine::Object* made = target.Get()) {
        GetObject().GetWorld().Destroy(*made);
    }
}

// Looks the player up by tag only while the handle is empty, so a car that appears later, or
// replaces a destroyed one, is still found. Callers must expect null.
PlayerKinematics* HelicopterAreaBehaviour::Player() {
    if (playerKinematics.Get() == nullptr) {
        if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            if (auto* car = player->GetComponent<PlayerKinematics>()) {
                playerKinematics = car->HandleAs<PlayerKinematics>();
            }
        }
    }
    return playerKinematics.Get();
}

void HelicopterAreaBehaviour::ShowTarget(bool visible) {
    // The target stays active (its trigger keeps watching); only its picture comes and goes.
    for (const auto& handle : targetRenderers) {
        if (engine::MeshRenderer* renderer = handle.Get()) {
            renderer->SetEnabled(visible);
        }
    }
}

void HelicopterAreaBehaviour::SetTargetMaterial(const std::shared_ptr<engine::Material>& material) {
    // A material that isn't set leaves the present one on the circle.
    if (material == nullptr) {
        return;
    }
    for (const auto& handle : targetRenderers) {
        if (engine::MeshRenderer* renderer = handle.Get()) {
            renderer->SetSharedMaterial(material);
        }
    }
}

// Without a player nothing changes and the spotlight stays off. Otherwise the circle is put
// straight on its first lane; sliding starts with later lane changes.
void HelicopterAreaBehaviour::StartShooting() {
    const PlayerKinematics* player = Player();
    if (player == nullptr) {
        return;
    }
    currentState = State::Aiming;
    ChooseLane(*player);
    if (engine::Object* made = target.Get()) {
        made->GetTransform().SetPosition({aimPos.x, kRoadLift, player->GetTransform().Position().z});
    }
    SetTargetMaterial(normalMaterial);
    ShowTarget(true);
}

// May be called when the spotlight is already off, as the helicopter does at the end of its
// flight: it sets the same resting values again.
void HelicopterAreaBehaviour::StopShooting() {
    currentState = State::Inactive;
    timer = 0.0f;
    aimPos = {};
    SetTargetMaterial(normalMaterial);
    ShowTarget(false);
    if (engine::Object* cone = coneRef.Get()) {
        cone->SetActive(false);
    }
}

// Draws a new lane and restarts the lane timer. The present lane may be drawn again, and then the
// circle just stays for another period.
void HelicopterAreaBehaviour::ChooseLane(const PlayerKinematics& player) {
    const KorvaneEnvironment* environment = environmentManager.Get();
    const bool usa = environment != nullptr && environment->currentEnvironment == KorvaneEnvironment::Environments::USA;
    // The lanes that qualify, drawn from at once: a draw repeated until one qualifies needs no bound then.
    std::array<int, kLanes> candidates{};
    int count = 0;
    for (int lane = 0; lane < kLanes; ++lane) {
        if (lane != player.CurrentLane() && !(usa && lane == 2)) {
            candidates[static_cast<std::size_t>(count++)] = lane;
        }
    }
    // At least three of the five lanes remain, so count is never zero. Example: with the player in
    // lane 1 in the USA the candidates are 0, 3 and 4; a draw of 70001 leaves 2 and picks lane 4.
    aimLane = candidates[static_cast<std::size_t>(random.Range(0, 100000) % count)];
    const engine::Vector3 p = player.GetTransform().Position();
    // What lasts of this point is x: FixedUpdate sets y and z anew at its next aiming step.
    aimPos = engine::Vector3{KorvaneEnvironment::LaneX(aimLane), 0.0f, p.z} + engine::Vector3::Forward() * player.Speed();
    timer = lightIdleDuration;
}

void HelicopterAreaBehaviour::FixedUpdate() {
    engine::Object* cone = coneRef.Get();
    // Covers a cone that was left active in its template as well as one switched off by a stop.
    if (currentState != State::Aiming) {
        if (cone != nullptr && cone->ActiveSelf()) {
            cone->SetActive(false);
        }
        return;
    }
    const PlayerKinematics* player = Player();
    engine::Object* made = target.Get();
    if (player == nullptr || made == nullptr) {
        return;
    }
    if (cone != nullptr && !cone->ActiveSelf()) {
        cone->SetActive(true);
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const float playerZ = player->GetTransform().Position().z;
    // The circle follows the car's z at once, 1 m ahead of it; only x is approached gradually.
    aimPos = {aimPos.x, kRoadLift, playerZ + 1.0f};
    engine::Vector3 at = made->GetTransform().Position();
    const float dx = aimPos.x - at.x;
    // At a step of 0.02 s the circle slides 0.4 m. That is less than the 0.5 m within which it
    // snaps to the lane, so it cannot swing to and fro around the lane's centre.
    at.x = std::fabs(dx) < 0.5f ? aimPos.x : at.x + std::copysign(kSlideSpeed * dt, dx);
    made->GetTransform().SetPosition({at.x, kRoadLift, playerZ + 1.0f});
    timer -= dt;
    if (timer < 0.0f) {
        ChooseLane(*player);
    }
    if (isInsideArea) {
        timerForCoins -= dt;
        // With a pause of 0.15 s and steps of 0.02 s the timer drops below zero at the eighth
        // step, so coins fall about every 0.16 s.
        if (timerForCoins < 0.0f) {
            timerForCoins = timeSingleCoins;
            DropCoins(*player);
        } else {
            // The circle throbs between two drops; its height stays, so its trigger keeps catching the car.
            const float s = 3.0f * std::sin(timerForCoins) + 2.0f;
            // With the default pause the timer runs from 0.15 down to 0, so the width shrinks from
            // about 2.4 to 2 and jumps back after a drop.
            made->GetTransform().SetLocalScale({s, targetScale, s});
        }
    }
    // Comes after the move, so that the cone points at where the circle is now.
    PointCone();
}

// Pays one portion at the car's place and reports the same number to the spawn manager's count.
// The sound, the credit and the count are independent: a missing receiver skips its own part
// alone.
void HelicopterAreaBehaviour::DropCoins(const PlayerKinematics& player) {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::MoneyOnAir);
    }
    const engine::Rigidbody* body = player.PlayerRigidbody();
    const engine::Vector3 at = body != nullptr ? body->Position() : player.GetTransform().Position();
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->CreditCoinsForCollision(at, coinsForTimeStep, true);
    }
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* spawner = managers->GetComponent<KorvaneSpawnManager>()) {
            spawner->CountHelicopterCoins(coinsForTimeStep);
        }
    }
}

void HelicopterAreaBehaviour::PointCone() {
    engine::Object* cone = coneRef.Get();
    const engine::Object* made = target.Get();
    if (cone == nullptr || made == nullptr) {
        return;
    }
    engine::Transform& t = cone->GetTransform();
    // The cone aims 3 m above the circle, while its length below is measured to the circle itself.
    const engine::Vector3 aim = made->GetTransform().Position() + engine::Vector3::Up() * 3.0f;
    const engine::Vector3 toward = aim - t.Position();
    // A direction of almost no length gives no usable rotation, so the cone keeps its last one.
    if (toward.SqrMagnitude() < 1e-6f) {
        return;
    }
    // Turned half round after looking at the point: the cone's light runs along its local back.
    t.SetRotation(engine::Quaternion::LookRotation(toward) * engine::Quaternion::Euler({0.0f, 180.0f, 0.0f}));
    // The beam reaches the road, whatever the distance.
    const float length = engine::Vector3::Distance(t.Position(), made->GetTransform().Position());
    t.SetLocalScale({1.0f, 1.0f, length});
}

// The trigger works while the circle is hidden too, so this can come with the spotlight off. Coins
// still wait for the Aiming state, because FixedUpdate returns before the coin timer otherwise.
void HelicopterAreaBehaviour::OnTargetEntered() {
    SetTargetMaterial(highlightMaterial);
    isInsideArea = true;
    timerForCoins = -1.0f;  // the first coins come at the next step
    if (PlayerKinematics* player = Player()) {
        player->SetIsOnAir(true);
    }
}

void HelicopterAreaBehaviour::OnTargetExit() {
    SetTargetMaterial(normalMaterial);
    isInsideArea = false;
    timerForCoins = -1.0f;
    if (PlayerKinematics* player = Player()) {
        player->SetIsOnAir(false);
    }
}
