#pragma once

#include "core/Manager.h"

#include <string>

// The install-attribution manager. This build tracks nothing: it only picks its settings when it wakes.
class KorvaneAdjustManager final : public Manager<KorvaneAdjustManager> {
public:
    // Scene settings.
    bool IS_IN_PRODUCTION = false;
    std::string iosAppToken;
    std::string androidAppToken;

    std::string appToken;  // the token in use

    [[nodiscard]] static KorvaneAdjustManager* Instance() { return Get(); }

    void Initialize() { SetProductionFlag(); SetAppToken(); }
    void SetProductionFlag() { IS_IN_PRODUCTION = true; }
    void SetAppToken() { appToken = androidAppToken; }
    void SetImplementation() {}
    void TrackPurchase() {}

    void Awake() override;
};
