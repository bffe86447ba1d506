/*
 * Turns a rectangle under a transform into the upright rectangle that encloses it, for use as a
 * clip.
 */
#include "ui/framework/overlays/UIElement.h"

#include <algorithm>

#include "engine/math/Vector3.h"

namespace XOL::UI {

void UIElement::SetScissorRectWithTransform(const std::string& name, const engine::Rect& rect,
                                            const engine::Matrix4x4& transform) {
    SetScissorRect(name, TransformRect(transform, rect));
}

engine::Rect UIElement::TransformRect(const engine::Matrix4x4& transform, const engine::Rect& rect) {
    // Rotation can make any corner the outermost, so all four are transformed: a 4 by 2 rectangle
    // turned by 90 degrees gives a box 2 wide and 4 high.
    const engine::Vector3 corners[4] = {
        transform.MultiplyPoint3x4({rect.x, rect.y, 0.0f}),
        transform.MultiplyPoint3x4({rect.XMax(), rect.y, 0.0f}),
        transform.MultiplyPoint3x4({rect.XMax(), rect.YMax(), 0.0f}),
        transform.MultiplyPoint3x4({rect.x, rect.YMax(), 0.0f}),
    };
    // Starts from a real corner, since starting from zero would stretch the box to the origin.
    float x0 = corners[0].x;
    float y0 = corners[0].y;
    float x1 = x0;
    float y1 = y0;
    for (const engine::Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    return engine::Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace XOL::UI
