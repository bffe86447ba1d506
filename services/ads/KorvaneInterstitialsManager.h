#pragma once

#include "core/Manager.h"
#include "faces/IKorvaneInterstitialsManager.h"
#include "faces/KorvaneInterstitialsManagerTypes.h"

#include <cstdint>
#include <string_view>

// The interstitial advertising manager (a Manager singleton): its settings come from the game data and it
// decides where in the session an advert may interrupt. The advert layer and its policy come with the
// online services; until then it takes the settings without keeping them and shows nothing. The layers below
// the services reach it through its face, which it registers while it is awake.
class KorvaneInterstitialsManager final : public Manager<KorvaneInterstitialsManager>,
                                          public faces::IKorvaneInterstitialsManager {
public:
    /// Bits; the lower-cased names ("missioncompleted", ...) are the ids the game data enables.
    using TriggerPoint = KorvaneInterstitialsManagerTypes::TriggerPoint;

    [[nodiscard]] static KorvaneInterstitialsManager* Instance() { return Get(); }

    // Settings, passed while the game data is read.
    void SetConfigParameters(bool isEnabled, std::int32_t numSessionsToSkip, std::int32_t maxPerSession,
                             std::int32_t maxPerDay) override;
    void SetTriggerPointEnabled(std::string_view id, bool enabled) override;
    void OnConfigParametersParsed() override;

    /// Asks for an advert at that point; none is shown.
    void TriggerInterstitial(TriggerPoint point) override;

protected:
    /// Registers the face: the game data's settings reach it while it exists.
    void Awake() override;
    void OnDestroy() override;
};
