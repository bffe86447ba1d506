#pragma once

#include <cstdint>

// The first run's guided tutorial's steps and the taps that answer them, declared apart from the tutorial
// manager so the race, the vehicles and the screens below it can name them. KorvaneTutorialManager derives
// from this type.
class KorvaneTutorialManagerTypes {
public:
    enum class TutorialType : std::int32_t {
        None = -1,
        FreeDrive = 0,
        AvoidFirstCar = 1,
        SingleSlipstream = 2,
        Turbo = 3,
        Trucks = 4,
        End = 5,
    };
    enum class TutorialActions : std::int32_t { None = -1, TapEverywhere = 0, TapRight = 1, TapLeft = 2 };

    /// The popups do not pause the game themselves: slow motion brings it to a halt behind them.
    static constexpr bool TUTORIAL_WITH_SLOWMOTION = true;

protected:
    KorvaneTutorialManagerTypes() = default;
};
