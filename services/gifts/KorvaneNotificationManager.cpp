/*
 * Publishes the component as instance and face from Awake until OnDestroy; the two gift calls have
 * empty bodies.
 */
#include "services/gifts/KorvaneNotificationManager.h"

#include "faces/Face.h"

KorvaneNotificationManager* KorvaneNotificationManager::Instance() {
    return static_cast<KorvaneNotificationManager*>(instance.Get());
}

void KorvaneNotificationManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneNotificationManager>::Register(this);
}

void KorvaneNotificationManager::OnDestroy() {
    faces::Face<faces::IKorvaneNotificationManager>::Unregister(this);
    // Clears the handle only if it still points here, so a manager that woke later stays the
    // instance.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneNotificationManager::ResetGiftAndInviteDone(std::int32_t /*daysPassed*/) {}

void KorvaneNotificationManager::CheckForInviteAccepted() {}
