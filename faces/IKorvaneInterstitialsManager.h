#pragma once

#include "faces/KorvaneInterstitialsManagerTypes.h"

#include <cstdint>
#include <string_view>

namespace faces {

// The interstitial advertising manager (KorvaneInterstitialsManager, services/ads) as the configuration
// loader and the missions call it. Absent, its settings go nowhere and no advert is asked for.
class IKorvaneInterstitialsManager {
public:
    using FaceInterface = IKorvaneInterstitialsManager;  // opts in as a face (faces/Face.h)

    using TriggerPoint = KorvaneInterstitialsManagerTypes::TriggerPoint;

    virtual ~IKorvaneInterstitialsManager() = default;

    // Settings, passed while the game data is read.
    virtual void SetConfigParameters(bool /*isEnabled*/, std::int32_t /*numSessionsToSkip*/,
                                     std::int32_t /*maxPerSession*/, std::int32_t /*maxPerDay*/) {}
    virtual void SetTriggerPointEnabled(std::string_view /*id*/, bool /*enabled*/) {}
    virtual void OnConfigParametersParsed() {}

    /// Asks for an advert at that point.
    virtual void TriggerInterstitial(TriggerPoint /*point*/) {}
};

}  // namespace faces
