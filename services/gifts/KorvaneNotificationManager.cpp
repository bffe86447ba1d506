#include "services/gifts/KorvaneNotificationManager.h"

KorvaneNotificationManager* KorvaneNotificationManager::Instance() {
    return static_cast<KorvaneNotificationManager*>(instance.Get());
}

void KorvaneNotificationManager::Awake() { instance = GetHandle(); }

void KorvaneNotificationManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneNotificationManager::ResetGiftAndInviteDone(std::int32_t /*daysPassed*/) {}

void KorvaneNotificationManager::CheckForInviteAccepted() {}
