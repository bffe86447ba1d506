#pragma once

#include "engine/math/Rect.h"

// A rectangle of the overlay toolkit in fractions of the screen, by its edges (y grows downwards). A plain
// value; ToPixels gives the pixel rectangle (x, y from the top left, width, height) on the current screen.
namespace XOL::UI {

struct UIRect {
    float xMin = 0.0f;
    float yMin = 0.0f;
    float xMax = 0.0f;
    float yMax = 0.0f;

    constexpr bool operator==(const UIRect&) const = default;

    /// Each edge is rounded to a whole pixel (halves to even), so neighbouring rectangles share an edge.
    [[nodiscard]] engine::Rect ToPixels() const;
    [[nodiscard]] static UIRect FromPixels(const engine::Rect& pixels);
};

}  // namespace XOL::UI
