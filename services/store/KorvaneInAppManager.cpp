#include "services/store/KorvaneInAppManager.h"

#include "data/KorvaneDataLoader.h"

KorvaneInAppManager* KorvaneInAppManager::Instance() { return static_cast<KorvaneInAppManager*>(instance.Get()); }

void KorvaneInAppManager::Awake() {
    instance = GetHandle();
    // The remove-ads reminder asks through this hook; a purchaser is never reminded.
    KorvaneDataLoader::Services().inAppUserIsPurchaser = [] {
        const KorvaneInAppManager* manager = Instance();
        return manager == nullptr || manager->userIsPurchaser;
    };
}

void KorvaneInAppManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
        KorvaneDataLoader::Services().inAppUserIsPurchaser = nullptr;
    }
}
