#pragma once

#include <cstdint>

// The interstitial manager's trigger points, declared apart from the manager so the missions and the screens
// can ask for an advert without it. KorvaneInterstitialsManager derives from this type, so
// KorvaneInterstitialsManager::TriggerPoint and KorvaneInterstitialsManagerTypes::TriggerPoint are the same
// enumeration.
class KorvaneInterstitialsManagerTypes {
public:
    /// Bits; the lower-cased names ("missioncompleted", ...) are the ids the game data enables.
    enum class TriggerPoint : std::int32_t { MissionCompleted = 1, BackToMainScreen = 2, LevelUp = 4 };

protected:
    KorvaneInterstitialsManagerTypes() = default;
};
