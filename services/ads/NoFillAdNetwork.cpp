/*
 * Fails each prepare request from inside the call, through the listener's error callback, so a
 * caller must set its waiting flags first; without a listener nothing happens.
 */
#include "services/ads/NoFillAdNetwork.h"

namespace {

constexpr std::string_view kNoFill = "no fill";

}  // namespace

void NoFillAdNetwork::PrepareInterstitial(std::string_view placementId) {
    if (listener != nullptr) {
        listener->OnErrorInterstitial(placementId, kNoFill);
    }
}

void NoFillAdNetwork::PrepareRewarded(std::string_view placementId) {
    if (listener != nullptr) {
        listener->OnErrorRewarded(placementId, kNoFill);
    }
}
