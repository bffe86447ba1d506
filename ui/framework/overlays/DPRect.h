#pragma once

#include <cstdint>

#include "engine/math/Rect.h"

// A rectangle in density-independent units (one unit is a pixel at 160 dots per inch), by its edges.
// `dpi` is the device's density, set once by whoever knows it.
namespace XOL::UI {

struct DPRect {
    static inline float dpi = 160.0f;
    static constexpr float kBaseDpi = 160.0f;

    std::int32_t xMin = 0;
    std::int32_t yMin = 0;
    std::int32_t xMax = 0;
    std::int32_t yMax = 0;

    constexpr bool operator==(const DPRect&) const = default;

    /// Pixels from the top left at the device's density, each edge rounded halves to even.
    [[nodiscard]] engine::Rect ToPixels() const;
};

}  // namespace XOL::UI
