/*
 * Carries a pooled truck from its placement to the moment the player has passed it. Awake finds
 * the managers and builds the hidden cargo models; each OnReset picks a cargo, shows it through
 * ReplaceFakeCar and books a follower check that LateUpdate runs once. Update watches the gap to
 * the player's car and sets jumpStarted, which keeps a pass from starting twice and also lets
 * RemoveFakeCar hide the cargo. Models are switched on and off here rather than destroyed, and
 * KeptCargo is the one place that makes them.
 */
#include "vehicles/TruckBehaviour.h"

#include "vehicles/ChangeCarBehaviour.h"
#include "vehicles/OpponentKinematics.h"
#include "vehicles/PlayerKinematics.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "data/KorvaneSingleRunMissionsTypes.h"
#include "data/UnlockingManager.h"
#include "faces/Face.h"
#include "faces/GameLayers.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using MissionType = KorvaneSingleRunMissionsTypes::MissionType;
// Length of the ray cast backwards from the truck, in world units.
constexpr float kFollowerProbe = 90.0f;
constexpr float kFollowerCheckDelay = 0.5f;  // seconds after a placement

}  // namespace

// Copies the template settings only. The handles, the kept models and the pass state start at
// their defaults, so a copy finds its own components and makes its own cargo in Awake instead of
// sharing the source truck's.
TruckBehaviour::TruckBehaviour(const TruckBehaviour& other)
    : engine::Component(other),
      TruckBehaviourTypes(other),
      truckType(other.truckType),
      bigFootRef(other.bigFootRef),
      tankRef(other.tankRef),
      firetruckRef(other.firetruckRef),
      ufoRef(other.ufoRef),
      planeRef(other.planeRef),
      distanceCheck(other.distanceCheck) {}

TruckBehaviour::~TruckBehaviour() = default;

void TruckBehaviour::Awake() {
    if (auto* car = GetComponent<OpponentKinematics>()) {
        truckKin = car->HandleAs<OpponentKinematics>();
    }
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* spawner = managers->GetComponent<KorvaneSpawnManager>()) {
            spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
        }
    }
    // Asking for each kind once fills keptCargo up front; the returned pointers are not needed.
    // Kinds without a template are simply skipped.
    if (truckType == TruckType::Transform) {
        for (std::int32_t t = 0; t < static_cast<std::int32_t>(TrasformType::Count); ++t) {
            (void)KeptCargo(static_cast<TrasformType>(t));
        }
    }
}

// The template lookup comes first because it also guards the array index: None (or Count) has no
// template and returns before keptCargo is touched.
engine::Object* TruckBehaviour::KeptCargo(TrasformType type) {
    engine::Object* cargo = CargoTemplate(type);
    if (cargo == nullptr) {
        return nullptr;
    }
    engine::Handle<engine::Object>& kept = keptCargo[static_cast<std::size_t>(type)];
    engine::Object* instance = kept.Get();
    // A kept model counts only while it still exists and still hangs under this truck. One that
    // was destroyed or moved to another parent is replaced by a fresh copy.
    if (instance == nullptr || instance->Parent() != &GetObject()) {
        instance = &GetObject().GetWorld().Instantiate(*cargo, &GetObject());
        // New copies start hidden, so a caller that wants the model seen has to switch it on
        // itself, as ReplaceFakeCar does.
        instance->SetActive(false);
        kept = instance->GetHandle();
    }
    return instance;
}

engine::Object* TruckBehaviour::CargoTemplate(TrasformType type) const {
    switch (type) {
        case TrasformType::Bigfoot: return bigFootRef.Get();
        case TrasformType::Tank: return tankRef.Get();
        case TrasformType::Firetruck: return firetruckRef.Get();
        case TrasformType::Ufo: return ufoRef.Get();
        case TrasformType::Plane: return planeRef.Get();
        default: return nullptr;
    }
}

// Puts the truck back to its starting state for a new trip. The cargo choice must be complete
// before ReplaceFakeCar runs, since that reads fakeCarType.
void TruckBehaviour::OnReset() {
    jumpStarted = false;
    followerCheckAt = -1.0;  // a check still due from the last placement is for a car long gone
    const KorvaneTutorialManager* tutorialManager = KorvaneTutorialManager::Instance();
    const bool tutorial = tutorialManager != nullptr && tutorialManager->TutorialActive();
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        // The tutorial's trucks must not be pushed out of their lanes by the cars around them.
        body->SetMass(tutorial ? 100000.0f : 100.0f);
    }
    if (truckType == TruckType::Transform) {
        if (engine::Object* ramp = GetObject().Find(kChangeCarTrigger)) {
            if (auto* trigger = ramp->GetComponent<ChangeCarBehaviour>()) {
                trigger->SetTriggerActive(true);
            }
        }
        // Three sources set the cargo, and the later one wins: the spawner's next vehicle, then a
        // just unlocked vehicle that is due to appear, then the tutorial's fixed choice.
        if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
            fakeCarType = spawner->GetNextSpecialVehicles();
        }
        UnlockingManager& unlocking = UnlockingManager::Instance();
        if (unlocking.ForceSpawnSpecialVehicleCounter()) {
            const TrasformType bought = UnlockingManager::FromCarIdToTrasformType(unlocking.LastSpecialVehicleUnlocked());
            // An id that maps to no cargo leaves the spawner's choice standing.
            if (bought != TrasformType::None) {
                fakeCarType = bought;
            }
        }
        if (tutorial) {
            // The tutorial's transform trucks all carry the bigfoot.
            fakeCarType = TrasformType::Bigfoot;
            // Shared by all trucks and flips between 0 and 1 with each tutorial placement of a
            // transform truck.
            tutorialTruckCount = (tutorialTruckCount + 1) % 2;
        }
        ReplaceFakeCar();
    }
    // The tutorial keeps its traffic as placed, and a truck that is not active gets no check.
    // Placed at 12.0 s in frame 700, the check is due from 12.5 s and in frame 701 at the
    // earliest.
    if (!tutorial && GetObject().ActiveInHierarchy()) {
        const engine::Time& time = GetObject().GetWorld().GetTime();
        followerCheckAt = time.ScaledTime() + static_cast<double>(kFollowerCheckDelay);
        followerCheckFrame = time.FrameCount();
    }
}

// Swaps the visible cargo for the one fakeCarType names. With None, or a kind without a template,
// the truck ends up showing nothing and fakeCarInstance stays empty.
void TruckBehaviour::ReplaceFakeCar() {
    if (engine::Object* old = fakeCarInstance.Get()) {
        old->SetActive(false);
        fakeCarInstance.Reset();
    }
    // The pools hand a truck out with every child switched on: only the model it carries now shows.
    for (const engine::Handle<engine::Object>& kept : keptCargo) {
        // The parent test leaves alone a model that now belongs to another object.
        if (engine::Object* other = kept.Get(); other != nullptr && other->Parent() == &GetObject()) {
            other->SetActive(false);
        }
    }
    if (fakeCarType == TrasformType::None || fakeCarType == TrasformType::Count) {
        return;
    }
    engine::Object* instance = KeptCargo(fakeCarType);
    if (instance == nullptr) {
        return;
    }
    instance->SetActive(true);
    // Without a placeholder child the model goes to the truck's own origin, plus the offset below,
    // and keeps its rotation.
    engine::Vector3 at{};
    if (const engine::Object* place = GetObject().Find("carPlaceholder")) {
        at = place->GetTransform().LocalPosition();
        instance->GetTransform().SetLocalRotation(place->GetTransform().LocalRotation());
    }
    // The fire truck, the saucer and the plane sit higher and further back on the ramp than the others.
    switch (fakeCarType) {
        // The offsets add to the placeholder's local position: a placeholder at (0, 1, 2) puts the
        // fire truck at (0, 1.2, 1.4).
        case TrasformType::Firetruck: at += engine::Vector3{0.0f, 0.2f, -0.6f}; break;
        case TrasformType::Ufo: at += engine::Vector3{0.0f, 0.5f, -0.4f}; break;
        case TrasformType::Plane: at += engine::Vector3{0.0f, 0.4f, -0.7f}; break;
        default: break;
    }
    instance->GetTransform().SetLocalPosition(at);
    fakeCarInstance = instance->GetHandle();
}

// Ignored unless this truck has started a jump, so trucks that merely receive the message keep
// their cargo. fakeCarType is left as it is and CarOverTruckType still answers afterwards.
void TruckBehaviour::RemoveFakeCar() {
    if (!jumpStarted) {
        return;
    }
    // The model leaves the truck as the car takes its vehicle; it is kept, hidden, for the truck's next trip.
    if (engine::Object* old = fakeCarInstance.Get()) {
        old->SetActive(false);
        fakeCarInstance.Reset();
    }
}

engine::Vector3 TruckBehaviour::FakeCarPosition() const {
    const engine::Object* cargo = fakeCarInstance.Get();
    return cargo != nullptr ? cargo->GetTransform().Position() : engine::Vector3{};
}

void TruckBehaviour::LateUpdate() {
    // After every update of the frame, where a timed wait of the truck's own would have resumed.
    const engine::Time& time = GetObject().GetWorld().GetTime();
    // A negative time means no check is due. The frame test holds the check back to a later frame
    // even if one long frame covers the whole delay.
    if (followerCheckAt < 0.0 || time.FrameCount() <= followerCheckFrame || time.ScaledTime() < followerCheckAt) {
        return;
    }
    // Cleared before the call so that one placement gives one check.
    followerCheckAt = -1.0;
    FollowerCheck();
}

void TruckBehaviour::FollowerCheck() {
    // Layers the ray passes through, so that blocks, bonuses or the player behind the truck cannot
    // hide a follower.
    const std::uint32_t ignore = (1u << engine::PhysicsLayers::kIgnoreRaycast) | (1u << GameLayers::kBlocks) |
                                 (1u << GameLayers::kBonus) | (1u << GameLayers::kPlayer);
    engine::RaycastHit hit;
    // Raised one unit above the truck's position. The direction is the world's backward axis, so
    // the truck's own rotation does not turn the ray.
    const engine::Vector3 origin = GetTransform().Position() + engine::Vector3::Up();
    if (!engine::Physics::Raycast(origin, -engine::Vector3::Forward(), hit, kFollowerProbe,
                                  engine::PhysicsLayers::kDefaultRaycastLayers & ~ignore)) {
        return;
    }
    engine::Collider* collider = hit.GetCollider();
    engine::Object* other = collider != nullptr ? &collider->GetObject() : nullptr;
    if (other == nullptr || other == &GetObject()) {
        return;
    }
    const auto* car = other->GetComponent<OpponentKinematics>();
    // Only the object that was hit is considered: if it is another truck or has no
    // OpponentKinematics, nobody is asked to move.
    if (car != nullptr && !car->IsTruck()) {
        other->SendMessage("ChangeLaneForRoadWorks", engine::SendOptions::DontRequireReceiver);
    }
}

void TruckBehaviour::Update() {
    const OpponentKinematics* truck = truckKin.Get();
    if (truck == nullptr || truck->IsExploded()) {
        return;
    }
    // Looked up again whenever the handle is empty, which covers both the first frame and a player
    // object that has been replaced.
    if (playerRef.Get() == nullptr) {
        if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            playerRef = player->GetHandle();
        }
    }
    engine::Object* player = playerRef.Get();
    PlayerKinematics* car = player != nullptr ? player->GetComponent<PlayerKinematics>() : nullptr;
    // A car more than 10 units up is far above the ramp and cannot enter it.
    if (car == nullptr || car->PlayerIsDead() || player->GetTransform().Position().y > 10.0f) {
        return;
    }
    if (const KorvaneGameplay* gameplay = car->GameplayManager()) {
        // The saucer and the plane do not use ramps.
        const auto vehicle = gameplay->CurrentSpecialCar();
        if (vehicle == KorvaneGameplay::CarId::Ufo || vehicle == KorvaneGameplay::CarId::Plane) {
            return;
        }
    }
    // Differing previous and current lanes mean the car is still crossing over; it has to be
    // settled in the truck's own lane.
    if (car->PrevLane() != car->CurrentLane() || car->CurrentLane() != truck->CurrentLane()) {
        return;
    }
    const float dz = GetTransform().Position().z - player->GetTransform().Position().z;
    auto* collider = GetComponent<engine::Collider>();
    // The gap is positive while the truck is ahead. With distanceCheck at 7, a gap of 6 starts the
    // jump, while exactly 7 does not yet.
    if (dz > 0.0f && dz < distanceCheck && !jumpStarted && car->IsOnLane()) {
        if (const LevelRoot* level = LevelRoot::Instance()) {
            level->GetObject().BroadcastMessage("OnGenericMissionEvent", MissionType::Jump,
                                                engine::SendOptions::DontRequireReceiver);
            if (truckType == TruckType::Turbo) {
                if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
                    sounds->PlaySpeech(KorvaneSounds::Speech::TruckTurbo);
                }
                level->GetObject().BroadcastMessage("OnGenericMissionEvent", MissionType::OverRedTruck,
                                                    engine::SendOptions::DontRequireReceiver);
            }
        }
        // Set before OnTruckEnter, because RemoveFakeCar does nothing while it is false.
        jumpStarted = true;
        if (collider != nullptr) {
            // With the collider off, physics does not push the car and the truck apart during the
            // climb.
            collider->SetEnabled(false);
        }
        // A truck jump is a take-off from the ramp; a ramp reached while still in the air continues that jump.
        KorvaneSpawnManager* spawner = spawnManager.Get();
        if (spawner != nullptr && !car->IsLifting() && !car->IsJumping()) {
            spawner->CountTruckJump();
        }
        car->OnTruckEnter(GetObject());
    } else if (dz < 0.0f && jumpStarted) {
        jumpStarted = false;
        if (collider != nullptr) {
            collider->SetEnabled(true);
        }
    }
}
