/*
 * Converts a rectangle between screen fractions and pixels by sending its two opposite corners
 * through UIVector2, then takes the pixel width and height from the difference of the converted
 * corners.
 */
#include "ui/framework/overlays/UIRect.h"

#include "ui/framework/overlays/UIVector2.h"

namespace XOL::UI {

engine::Rect UIRect::ToPixels() const {
    const engine::Vector2 lo = UIVector2{xMin, yMin}.ToPixels();
    const engine::Vector2 hi = UIVector2{xMax, yMax}.ToPixels();
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UIRect UIRect::FromPixels(const engine::Rect& pixels) {
    const UIVector2 lo = UIVector2::FromPixels({pixels.x, pixels.y});
    const UIVector2 hi = UIVector2::FromPixels({pixels.x + pixels.width, pixels.y + pixels.height});
    return {lo.x, lo.y, hi.x, hi.y};
}

}  // namespace XOL::UI
