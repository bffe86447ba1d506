#pragma once

#include <cstdint>

// The race controller's face for the layers below the race (the saved state, the boosters, the missions):
// what they read of the run in progress and the run statistics they report. KorvaneGameplay registers it
// when it wakes; without a race the absent face answers as a game with no run: experience counts once, the
// location is Europe, reports go nowhere.
namespace faces {

class IKorvaneGameplay {
public:
    /// The per-run statistics (KorvaneGameplay::RunParameters).
    enum class RunParameters : std::int32_t { Slipstream = 0, MaxCombo = 1, HitsCount = 2, Booster = 3 };

    virtual ~IKorvaneGameplay() = default;

    /// The run's experience multiplier: 2 with the double-experience booster, else 1.
    [[nodiscard]] virtual std::int32_t ExperienceMultiplier() const { return 1; }
    /// The current environment's number (KorvaneEnvironment::Environments: Europe 0, NY 1, USA 2, Asia 3).
    [[nodiscard]] virtual std::int32_t CurrentEnvironmentNumber() const { return 0; }
    /// Slipstream and HitsCount add the value, MaxCombo keeps the larger, Booster marks that booster used.
    virtual void UpdateRunParameter(RunParameters /*parameter*/, std::int32_t /*value*/) {}
};

}  // namespace faces
