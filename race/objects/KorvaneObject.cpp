/*
 * A hit from the car hides the piece's renderer and asks the track's object manager for an
 * animated copy, which the manager hands over through SetAnimatedInstance. That call also sets the
 * flag that makes further hits do nothing. Leaving the track clears the flag and gives the copy
 * back to the same manager.
 */
#include "race/objects/KorvaneObject.h"

#include "race/objects/KorvaneObjectManager.h"

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

// The tag may sit on the collider's own object or on the object of its rigidbody, as when a car's
// colliders are children of its body.
bool IsPlayer(engine::Collider& other) {
    if (other.GetObject().CompareTag("Player")) {
        return true;
    }
    const engine::Rigidbody* body = other.AttachedRigidbody();
    return body != nullptr && body->GetObject().CompareTag("Player");
}

}  // namespace

void KorvaneObject::Start() {
    type = ObjectType::Trash;
    Manager();
}

KorvaneObjectManager* KorvaneObject::Manager() {
    if (objectManager.Get() != nullptr) {
        return objectManager.Get();
    }
    // The manager of the track the piece's block runs on; the first active "Track" when the piece hangs
    // elsewhere.
    for (engine::Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* manager = t->GetObject().GetComponent<KorvaneObjectManager>()) {
            objectManager = manager->HandleAs<KorvaneObjectManager>();
            return manager;
        }
    }
    if (engine::Object* track = GetObject().GetWorld().Find("Track")) {
        if (auto* manager = track->GetComponent<KorvaneObjectManager>()) {
            objectManager = manager->HandleAs<KorvaneObjectManager>();
        }
    }
    return objectManager.Get();
}

void KorvaneObject::SetAnimatedInstance(engine::Object* instance) {
    animatedInstance = instance != nullptr ? instance->GetHandle() : engine::Handle<engine::Object>();
    animationStarted = instance != nullptr;
}

void KorvaneObject::ObstacleHit() {
    // The flag is set only when a copy was received, so a piece that got none asks again on its
    // next hit.
    if (animationStarted) {
        return;  // already tumbling
    }
    if (auto* model = GetComponent<engine::Renderer>(); model != nullptr && model->Enabled()) {
        model->SetEnabled(false);
    }
    if (KorvaneObjectManager* manager = Manager()) {
        manager->PlaceAnimatedObstacle(*this);
    }
}

void KorvaneObject::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayer(other)) {
        ObstacleHit();
    }
}

void KorvaneObject::OnPopFromTrack() {
    animationStarted = false;
    engine::Object* instance = animatedInstance.Get();
    if (instance != nullptr) {
        if (KorvaneObjectManager* manager = Manager()) {
            // The type picks the cache, so it must be the one the copy was taken under.
            manager->FreeAnimatedObstacle(type, *instance);
        }
    }
    // Forgetting the copy keeps a second message from returning it again, which would list its
    // index as free twice.
    animatedInstance.Reset();
}
