#pragma once

#include <cstdint>
#include <optional>

// The race controller's timed boosts, owned by it: the turbo earned with three bolts, the short boost
// after a truck jump, the magnet and the time left in a special vehicle, with the blink that warns of
// their end. Plain data and arithmetic on the master clock's step; the controller turns the step's events
// into messages to the car, the display, the spawner and the sounds.
namespace race::detail {

class GameplayBoosts {
public:
    static constexpr float kMagnetSeconds = 8.0f;
    static constexpr float kBlinkInterval = 0.1f;

    // State (timers hold the seconds left, ratios run 1 to 0; -1 means off).
    std::int32_t turboCounter = 0;   // bolts toward the next turbo, 0 to 3
    float turboRatio = -1.0f;
    float truckTurboRatio = -1.0f;
    float carTurboTimer = -1.0f;
    float carChangedTimer = -1.0f;   // time left in a special vehicle
    float blinkCarTimer = -1.0f;
    bool isMagnetActive = false;
    bool isBoltMagnetActive = false;
    float magnetBonusTimer = -1.0f;
    bool tankActivateFlag = false;

    /// What the step needs to know of the run.
    struct Context {
        bool inSpecialCar = false;
        bool inTank = false;
        bool wasStartWithSpecialCar = false;
        float specialCarBoostTime = 4.0f;
        float turboDuration = 5.0f;
        float slipstreamDuration = 3.0f;
    };

    enum class BlinkSound { Unchanged = 0, Play = 1, Stop = 2 };

    /// What one step asks the controller to do, in the order of the step.
    struct StepEvents {
        BlinkSound blinkSound = BlinkSound::Unchanged;
        bool blinkCar = false;              // "ActivateBlink" (false): the car flickers
        bool tankDeactivated = false;       // "OnTankActivated" (false)
        bool specialTimeOver = false;       // the special vehicle's time ran out
        std::optional<float> turboBar;      // the display's turbo bar before this step's decrease
        std::optional<float> turboUpdate;   // "OnTurboUpdate" with the new ratio
        bool trafficBack = false;           // the spawner's turbo traffic multiplier back to 1
        bool turboEnded = false;
        bool truckTurboEnded = false;
        bool magnetEnded = false;
    };

    StepEvents Step(float dt, const Context& context);

    /// The magnet pick-up: on for 8 s, restarted when already on.
    void StartMagnet();

private:
    /// The blink interval runs down; true each time it wraps (every 0.1 s).
    bool AdvanceBlink(float dt);
};

}  // namespace race::detail
