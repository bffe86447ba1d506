#include "services/store/KorvaneInAppManager.h"

#include "faces/Face.h"

KorvaneInAppManager* KorvaneInAppManager::Instance() { return static_cast<KorvaneInAppManager*>(instance.Get()); }

void KorvaneInAppManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneInAppManager>::Register(this);
}

void KorvaneInAppManager::OnDestroy() {
    faces::Face<faces::IKorvaneInAppManager>::Unregister(this);
    if (instance.Get() == this) {
        instance.Reset();
    }
}
