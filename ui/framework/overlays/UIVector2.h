#pragma once

#include "engine/math/Vector2.h"

// A point of the overlay toolkit in fractions of the screen (0..1 across, 0..1 down from the top). A
// plain value; ToPixels places it on the current screen (or the custom screen rectangle when one is set).
namespace XOL::UI {

struct UIVector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr bool operator==(const UIVector2&) const = default;

    /// Whole pixels from the top left, halves rounded to even.
    [[nodiscard]] engine::Vector2 ToPixels() const;
    [[nodiscard]] static UIVector2 FromPixels(engine::Vector2 pixels);
};

}  // namespace XOL::UI
