#include "ui/race/detail/RewardSounds.h"

namespace uirace::detail {

// The interface sound bank comes with the race's sounds; until it is there the screens stay silent.
void RewardSounds::Click() {}
void RewardSounds::CounterCoin() {}
void RewardSounds::CounterStar() {}
void RewardSounds::WheelTick() {}
void RewardSounds::WheelCarOrFuel() {}
void RewardSounds::WheelCoinOrDiamonds() {}
void RewardSounds::WheelExtraSpin() {}
void RewardSounds::StopWheelExtraSpinSound() {}
void RewardSounds::Fireworks() {}

}  // namespace uirace::detail
