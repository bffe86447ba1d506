#pragma once

// The interface sounds the reward screens play (clicks, counters, the wheel's ticks and prizes, fireworks).
// Each call plays its clip through the interface sounds of the object tagged "Sounds"; while the game has no
// interface sounds it plays nothing.
namespace uirace::detail {

class RewardSounds {
public:
    static void Click();
    static void CounterCoin();
    static void CounterStar();
    static void WheelTick();
    static void WheelCarOrFuel();
    static void WheelCoinOrDiamonds();
    static void WheelExtraSpin();
    static void StopWheelExtraSpinSound();
    static void Fireworks();
};

}  // namespace uirace::detail
