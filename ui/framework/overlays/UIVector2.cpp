/*
 * Maps points between screen fractions and whole pixels, reading the screen size and the custom
 * rectangle from UIManager_OLD's static state at each call, so a result holds only while that
 * screen does.
 */
#include "ui/framework/overlays/UIVector2.h"

#include "ui/framework/overlays/UIManager_OLD.h"
#include "ui/framework/overlays/detail/PixelRound.h"

namespace XOL::UI {

namespace {

engine::Vector2 ScreenOrigin() {
    if (!UIManager_OLD::UseCustomScreenRect()) {
        return {};
    }
    const engine::Rect custom = UIManager_OLD::CustomScreenRect();
    return {custom.x, custom.y};
}

}  // namespace

engine::Vector2 UIVector2::ToPixels() const {
    const engine::Vector2 origin = ScreenOrigin();
    const auto w = static_cast<float>(UIManager_OLD::ScreenWidth());
    const auto h = static_cast<float>(UIManager_OLD::ScreenHeight());
    // The origin is added before rounding: on a custom screen 400 wide starting at 100, x = 0.5
    // gives 300.
    return {detail::RoundHalfToEven(x * w + origin.x), detail::RoundHalfToEven(y * h + origin.y)};
}

UIVector2 UIVector2::FromPixels(engine::Vector2 pixels) {
    const engine::Vector2 origin = ScreenOrigin();
    const auto w = static_cast<float>(UIManager_OLD::ScreenWidth());
    const auto h = static_cast<float>(UIManager_OLD::ScreenHeight());
    // A screen without size gives 0 instead of a division by zero.
    return {w > 0.0f ? (pixels.x - origin.x) / w : 0.0f, h > 0.0f ? (pixels.y - origin.y) / h : 0.0f};
}

}  // namespace XOL::UI
