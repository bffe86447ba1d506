#pragma once

#include "core/Manager.h"

#include <cstdint>
#include <string_view>

// The interstitial advertising manager (a Manager singleton): its settings come from the game data and it
// decides where in the session an advert may interrupt. The advert layer and its policy come with the
// online services; until then it takes the settings without keeping them and shows nothing.
class KorvaneInterstitialsManager final : public Manager<KorvaneInterstitialsManager> {
public:
    /// Bits; the lower-cased names ("missioncompleted", ...) are the ids the game data enables.
    enum class TriggerPoint : std::int32_t { MissionCompleted = 1, BackToMainScreen = 2, LevelUp = 4 };

    [[nodiscard]] static KorvaneInterstitialsManager* Instance() { return Get(); }

    // Settings, passed while the game data is read.
    void SetConfigParameters(bool isEnabled, std::int32_t numSessionsToSkip, std::int32_t maxPerSession,
                             std::int32_t maxPerDay);
    void SetTriggerPointEnabled(std::string_view id, bool enabled);
    void OnConfigParametersParsed();

    /// Asks for an advert at that point; none is shown.
    void TriggerInterstitial(TriggerPoint point);

protected:
    /// Takes the game data's settings while it exists.
    void Awake() override;
    void OnDestroy() override;
};
