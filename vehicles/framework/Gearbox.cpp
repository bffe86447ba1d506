/*
 * Keeps a ratio per signed gear number and the range of gears that ChangeGear accepts.
 */
#include "vehicles/framework/Gearbox.h"

#include <algorithm>
#include <cmath>

namespace XOL::Racing {

void Gearbox::InitGears(int forward, int reverse) {
    forwardGears = std::max(forward, 0);
    reverseGears = std::max(reverse, 0);
    gearRatios.clear();
    gearRatios[0] = 0.0f;
    for (int g = 1; g <= forwardGears; ++g) {
        // A geometric fall, so each shift up scales the ratio alike: five gears give about 3.5,
        // 2.42, 1.67, 1.16 and 0.8.
        gearRatios[g] = 3.5f * std::pow(0.8f / 3.5f, forwardGears > 1 ? (g - 1.0f) / (forwardGears - 1.0f) : 0.0f);
    }
    for (int g = 1; g <= reverseGears; ++g) {
        gearRatios[-g] = -3.5f;
    }
    currentGear = 0;
}

void Gearbox::SetGearRatio(int gear, float ratio) {
    gearRatios[gear] = std::isfinite(ratio) ? ratio : 0.0f;
    // A gear outside the range widens it; numbers skipped on the way have no entry and read as
    // ratio 0.
    forwardGears = std::max(forwardGears, gear);
    reverseGears = std::max(reverseGears, -gear);
}

float Gearbox::GetGearRatio(int gear) const {
    const auto it = gearRatios.find(gear);
    return it != gearRatios.end() ? it->second : 0.0f;
}

bool Gearbox::ChangeGear(int gear) {
    if (gear > forwardGears || gear < -reverseGears) {
        return false;
    }
    currentGear = gear;
    return true;
}

}  // namespace XOL::Racing
