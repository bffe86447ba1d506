/*
 * Scales the four edges to pixels and rounds them before subtracting, so rectangles sharing an
 * edge still meet; at 240 dpi, edges 1 and 3 become 2 and 4.
 */
#include "ui/framework/overlays/DPRect.h"

#include "ui/framework/overlays/detail/PixelRound.h"

namespace XOL::UI {

engine::Rect DPRect::ToPixels() const {
    const float k = dpi / kBaseDpi;
    const float x0 = detail::RoundHalfToEven(static_cast<float>(xMin) * k);
    const float y0 = detail::RoundHalfToEven(static_cast<float>(yMin) * k);
    const float x1 = detail::RoundHalfToEven(static_cast<float>(xMax) * k);
    const float y1 = detail::RoundHalfToEven(static_cast<float>(yMax) * k);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace XOL::UI
