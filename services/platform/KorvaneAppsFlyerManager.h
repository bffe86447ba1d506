#pragma once

#include "core/Manager.h"

#include <string>
#include <string_view>

// The second install-attribution manager. This build tracks nothing: it only picks its key pair when it
// wakes.
class KorvaneAppsFlyerManager final : public Manager<KorvaneAppsFlyerManager> {
public:
    // Scene settings.
    std::string xolDeveloperKey;
    std::string vlDeveloperKey;
    std::string xolAppleAppId;
    std::string vlAppleAppId;

    // The pair in use.
    std::string developerKey;
    std::string appleAppId;

    [[nodiscard]] static KorvaneAppsFlyerManager* Instance() { return Get(); }

    void Initialize() { SetKeys(); }
    void SetKeys() {
        developerKey = vlDeveloperKey;
        appleAppId = vlAppleAppId;
    }
    void SetImplementation() {}
    void AppsFlyerSessionBegin() {}
    void OnConversionDataLoaded(std::string_view /*json*/) {}
    void OnInAppDone() {}

    void Awake() override;
};
