#pragma once

#include <cmath>

// Whole-pixel rounding of the overlay toolkit: halves go to the even neighbour (2.5 gives 2, 3.5 gives 4),
// so a centred element does not drift by a pixel depending on which side of zero it sits.
namespace XOL::UI::detail {

inline float RoundHalfToEven(float value) {
    const float down = std::floor(value);
    const float fraction = value - down;
    if (fraction > 0.5f) {
        return down + 1.0f;
    }
    if (fraction < 0.5f) {
        return down;
    }
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

}  // namespace XOL::UI::detail
