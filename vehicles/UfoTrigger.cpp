/*
 * Keeps the list of cars held by the beam and moves them each frame. OnTriggerEnter adds a car
 * once and tells it that it is trapped; LateUpdate then carries the listed cars until
 * OnExitFromUfo drops one and plays the saucer's swell, or OnFlyingEnded empties the list. The
 * list holds handles, so a car destroyed meanwhile reads as null and is passed over.
 */
#include "vehicles/UfoTrigger.h"

#include "core/TimeManager.h"

#include "race/sounds/KorvaneSounds.h"
#include "race/level/LevelRoot.h"

#include "core/XOLEasing.h"
#include "data/KorvaneSingleRunMissionsTypes.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

using MissionType = KorvaneSingleRunMissionsTypes::MissionType;
using Easing = XOL::Math::XOLEasing;

// Prefers the object of the attached rigidbody, so a car built from several colliders resolves to
// one object and its tag is read there. Gives null for anything not tagged as traffic or police.
engine::Object* CatchableOf(engine::Collider& collider) {
    engine::Object* object = &collider.GetObject();
    if (const engine::Rigidbody* body = collider.AttachedRigidbody()) {
        object = &body->GetObject();
    }
    return object->CompareTag("Traffic") || object->CompareTag("Police") ? object : nullptr;
}

}  // namespace

void UfoTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::Object* car = CatchableOf(other);
    // A second collider of the same car, or a re-entry while it is still held, must not repeat the
    // sound, the mission event and the message.
    if (car == nullptr || std::any_of(carInsideCone.begin(), carInsideCone.end(),
                                      [car](const engine::Handle<engine::Object>& h) { return h.Get() == car; })) {
        return;
    }
    carInsideCone.push_back(car->GetHandle());
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::UfoTractorBeam);
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("OnGenericMissionEvent", MissionType::DestroyCarsWithUfo,
                                            engine::SendOptions::DontRequireReceiver);
    }
    car->SendMessage("OnTrappedByUfo", engine::SendOptions::DontRequireReceiver);
}

// Counts the swallowed car and starts the swell whether or not the car is still in the list.
void UfoTrigger::OnExitFromUfo(engine::Object* caught) {
    ++swallowed;
    StartSequence(SwallowAnimation(), "SwallowAnimation");
    carInsideCone.erase(std::remove_if(carInsideCone.begin(), carInsideCone.end(),
                                       [caught](const engine::Handle<engine::Object>& h) {
                                           // Handles whose cars no longer exist are dropped along
                                           // with the caught one.
                                           return h.Get() == caught || h.Get() == nullptr;
                                       }),
                        carInsideCone.end());
}

void UfoTrigger::LateUpdate() {
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const engine::Vector3 beam = GetTransform().Position();
    for (const auto& handle : carInsideCone) {
        engine::Object* car = handle.Get();
        if (car == nullptr) {
            continue;
        }
        engine::Transform& t = car->GetTransform();
        const engine::Vector3 p = t.Position();
        // Sideways and lengthwise the car jumps straight to the beam's axis; only the height
        // changes gradually.
        t.SetPosition({beam.x, p.y + dt * upSpeed, beam.z});
        // Shrunk to nothing at most: a negative scale would turn the car inside out.
        const float scale = std::max(0.0f, t.LocalScale().x - dt * scaleSpeed);
        // The new scale is taken from x and applied to all three axes. A car that reaches zero
        // stays listed until it is reported as swallowed.
        t.SetLocalScale(engine::Vector3::One() * scale);
    }
}

// Animates the parent, not the trigger's own object, in two timed stages: up from 1 to 1.3, then
// an elastic return to 1.
engine::Sequence UfoTrigger::SwallowAnimation() {
    engine::Object* saucer = GetObject().Parent();
    if (saucer == nullptr) {
        co_return;
    }
    // The saucer may be destroyed between frames, so it is looked up through the handle after
    // every wait rather than kept as a pointer.
    const engine::Handle<engine::Object> handle = saucer->GetHandle();
    saucer->GetTransform().SetLocalScale(engine::Vector3::One());
    float length = 0.15f;
    float start = TimeManager::Master().TotalTime();
    while (TimeManager::Master().TotalTime() - start < length) {
        engine::Object* s = handle.Get();
        if (s == nullptr) {
            co_return;
        }
        const float t = TimeManager::Master().TotalTime() - start;
        s->GetTransform().SetLocalScale(engine::Vector3::One() * Easing::EaseInSine(t, 1.0f, 0.3f, length));
        co_await engine::EndOfFrame{};
    }
    // The return takes 0.75 s, five times the swell.
    length = 5.0f * 0.15f;
    start = TimeManager::Master().TotalTime();
    while (TimeManager::Master().TotalTime() - start < length) {
        engine::Object* s = handle.Get();
        if (s == nullptr) {
            co_return;
        }
        const float t = TimeManager::Master().TotalTime() - start;
        s->GetTransform().SetLocalScale(engine::Vector3::One() * Easing::EaseOutElastic(t, 1.3f, -0.3f, length));
        co_await engine::EndOfFrame{};
    }
    // The loop ends before the easing is sampled at its full length, so the exact scale is set
    // here.
    if (engine::Object* s = handle.Get()) {
        s->GetTransform().SetLocalScale(engine::Vector3::One());
    }
}
