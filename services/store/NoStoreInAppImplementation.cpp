/*
 * Plays out a failed purchase within a single call and forwards the free-coins request to the
 * coins service's face.
 */
#include "services/store/NoStoreInAppImplementation.h"

#include "services/store/KorvaneInAppManager.h"

#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"

#include "engine/platform/Log.h"

#include <string>

void NoStoreInAppImplementation::PurchaseProduct(std::string_view productId) {
    manager->ShowProcessingPopup();
    engine::Log::Info("KorvaneInAppManager", "no store on this platform: purchase of '" + std::string(productId) +
                                                 "' failed");
    // Replaces the processing state before returning, so Feedback() reads Failed as soon as the
    // call ends.
    manager->ShowPurchaseFailedPopup();
}

void NoStoreInAppImplementation::PurchaseFreeCoins() {
    faces::Face<faces::IKorvaneCoinsService>::Get().OnFreeCoinsSelected();
}
