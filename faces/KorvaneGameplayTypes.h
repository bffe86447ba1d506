#pragma once

#include "faces/GameDataTypes.h"
#include "faces/KorvaneEnvironmentTypes.h"

#include <cstdint>

// The race controller's shared types and conversions, declared apart from the controller so the saved
// state, the economy and the screens can use them without it. KorvaneGameplay derives from this type, so
// KorvaneGameplay::CarId and KorvaneGameplayTypes::CarId are the same enumeration.
class KorvaneGameplayTypes {
public:
    /// One enumeration with the game data's: values and names ("Car_1_europe", gamedata::NameOf and
    /// gamedata::FromName) are the saved and configured forms.
    using CarId = gamedata::CarId;

    enum class GameplayStates : std::int32_t {
        Start = 0,
        Paused = 1,
        Racing = 2,
        GameOver = 3,
        ReadyToRace = 4,
        Offgame = 5,
    };

    /// The per-run statistics.
    enum class RunParameters : std::int32_t { Slipstream = 0, MaxCombo = 1, HitsCount = 2, Booster = 3 };

    /// The garage cars are the ids from Car_1_europe on, this many of them (Car_1_europe to Car_5_muscle).
    static constexpr std::int32_t availableCarsNumber = 20;

    // Location index (garage, tiers, mission slots, leaderboards): Europe 0, Asia 1, NY 2, USA 3.
    /// 1 Asia, 2 NY, 3 USA, anything else Europe.
    [[nodiscard]] static KorvaneEnvironmentTypes::Environments EnvironmentFromIdx(std::int32_t index);
    /// The location index of an environment; -1 for None, Count or a value outside the enumeration.
    [[nodiscard]] static std::int32_t EnvironmentIdx(KorvaneEnvironmentTypes::Environments environment);
    /// Bigfoot, Tank, Firetruck, Ufo and Plane.
    [[nodiscard]] static bool IsSpecialCar(CarId id);
    /// The state's name as the run report and the log write it ("Racing").
    [[nodiscard]] static const char* StateName(GameplayStates state);

protected:
    KorvaneGameplayTypes() = default;
};
