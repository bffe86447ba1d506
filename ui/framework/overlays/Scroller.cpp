/*
 * Moves a clipped set of elements and buttons by an offset with velocity, damping and edge
 * springs. UpdateAreas measures the content and derives two ranges: offsetRect, where the content
 * may rest, and offsetRectExtra, the hard limit that SetOffset clamps to. Update measures first
 * and integrates afterwards, so the motion works with current ranges. A new scroll area or
 * transform has to be handed on to the elements and buttons, because the clip is set on each of
 * them under the scroller's name.
 */
#include "ui/framework/overlays/Scroller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/framework/overlays/OverlaysLayer.h"
#include "ui/framework/overlays/UIManager_OLD.h"
#include "ui/framework/overlays/detail/PixelRound.h"

namespace XOL::UI {

namespace {

OverlaysLayer* Layer() {
    UIManager_OLD* manager = UIManager_OLD::Instance();
    return manager != nullptr ? manager->GetOverlaysLayer() : nullptr;
}

engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    return engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.XMax(), b.XMax()),
                                std::max(a.YMax(), b.YMax()));
}

// One axis of the range: window [w0, w1], content [c0, c1]. The content may move so that its far edge
// meets the window's far edge, up to its near edge on the window's near edge; content smaller than the
// window stays on the near edge.
void AxisRange(bool scrolls, float w0, float w1, float c0, float c1, float& lo, float& hi, float& extra) {
    // An empty range makes SetOffset pin the offset to 0 on an axis that does not scroll.
    if (!scrolls) {
        lo = hi = extra = 0.0f;
        return;
    }
    // With window [0, 100] and content [0, 250], lo is -150, hi is 0 and extra is 100, so the
    // offset rests in [-150, 0] and is clamped to [-250, 100]. With content [0, 40], lo would be
    // 60, above hi, so both become 0 and extra is 40.
    lo = w1 - c1;
    hi = w0 - c0;
    if (lo > hi) {
        lo = hi;
    }
    extra = std::min(c1 - c0, w1 - w0);
}

// Spring back into [lo, hi] on one axis; damped only while moving back towards the range.
float SpringForce(float offset, float velocity, float lo, float hi) {
    // An offset 10 below lo at rest gives 10 * 50 = 500; already moving back at 4, it gives 500 -
    // 15 * 4 = 440. Moving further out adds no damping term.
    if (offset < lo) {
        return (lo - offset) * Scroller::kSpringK - (velocity > 0.0f ? Scroller::kSpringDamping * velocity : 0.0f);
    }
    if (offset > hi) {
        return -(offset - hi) * Scroller::kSpringK - (velocity < 0.0f ? Scroller::kSpringDamping * velocity : 0.0f);
    }
    return 0.0f;
}

}  // namespace

Scroller::Scroller(std::string scrollerName, const engine::Rect& area)
    : name(std::move(scrollerName)), scrollArea(area), totalArea(area) {
    UpdateAreas();
}

void Scroller::SetScrollArea(const engine::Rect& rect) {
    scrollArea = rect;
    const engine::Rect clip = ScreenScrollArea();
    // Elements get the clip already transformed to the screen, while buttons get the untransformed
    // area together with the matrix.
    for (auto& [key, e] : elements) {
        e->SetScissorRect(name, clip);
    }
    for (auto& [key, b] : buttons) {
        if (const auto button = b.lock()) {
            button->SetScissorRectWithTransform(name, scrollArea, matrix);
        }
    }
    UpdateAreas();
}

void Scroller::SetDepthOffset(float value) {
    depthOffset = value;
    if (OverlaysLayer* layer = Layer()) {
        layer->SetScissorRectDepthOffset(name, value);
    }
}

engine::Rect Scroller::ScreenScrollArea() const { return UIElement::TransformRect(matrix, scrollArea); }

engine::Vector2 Scroller::PixelOffset() const {
    return {detail::RoundHalfToEven(offset.x), detail::RoundHalfToEven(offset.y)};
}

void Scroller::SetOffset(engine::Vector2 value) {
    offset = {std::clamp(value.x, offsetRectExtra.x, offsetRectExtra.XMax()),
              std::clamp(value.y, offsetRectExtra.y, offsetRectExtra.YMax())};
}

void Scroller::AddElement(const std::string& elementName, std::unique_ptr<UIElement> element) {
    if (element == nullptr) {
        return;
    }
    // The element is set up before it is moved into the collection, since the pointer is null
    // afterwards.
    element->SetTransform(matrix);
    element->SetScissorRect(name, ScreenScrollArea());
    // Both must agree: a hidden scroller hides the new element, and an element hidden beforehand
    // stays hidden in a visible scroller.
    element->SetVisibility(visible && element->Visibility());
    UICollection::AddElement(elementName, std::move(element));
    if (OverlaysLayer* layer = Layer()) {
        layer->SetScissorRectDepthOffset(name, depthOffset);
    }
    UpdateAreas();
}

void Scroller::AddButton(const std::string& buttonName, const std::shared_ptr<Button>& button) {
    if (button == nullptr) {
        return;
    }
    button->SetTransform(matrix);
    button->SetScissorRectWithTransform(name, scrollArea, matrix);
    button->SetInputLayer(inputLayer);
    UICollection::AddButton(buttonName, button);
    UpdateAreas();
}

void Scroller::SetVisibility(bool value) {
    visible = value;
    UICollection::SetVisibility(value);
}

void Scroller::SetTransform(const engine::Matrix4x4& transform) {
    // The matrix is stored first because SetScrollArea reads it to compute the screen clip, which
    // would otherwise stay at the old place.
    matrix = transform;
    UICollection::SetTransform(transform);
    SetScrollArea(scrollArea);
}

void Scroller::UpdateAreas() {
    // Tells the first rectangle from the later ones, so that the default value of total never
    // joins the union. Buttons that no longer exist are skipped and stop counting towards the
    // content.
    bool any = false;
    engine::Rect total;
    for (const auto& [key, e] : elements) {
        total = any ? Union(total, e->ScreenRect()) : e->ScreenRect();
        any = true;
    }
    for (const auto& [key, b] : buttons) {
        if (const auto button = b.lock()) {
            total = any ? Union(total, button->HitRect()) : button->HitRect();
            any = true;
        }
    }
    // Without content the window stands in for it, which gives a resting range of [0, 0] on both
    // axes.
    totalArea = any ? total : scrollArea;
    float x0 = 0.0f;
    float x1 = 0.0f;
    float ex = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    float ey = 0.0f;
    AxisRange(scrollX, scrollArea.x, scrollArea.XMax(), totalArea.x, totalArea.XMax(), x0, x1, ex);
    AxisRange(scrollY, scrollArea.y, scrollArea.YMax(), totalArea.y, totalArea.YMax(), y0, y1, ey);
    offsetRect = engine::Rect::MinMax(x0, y0, x1, y1);
    offsetRectExtra = engine::Rect::MinMax(x0 - ex, y0 - ey, x1 + ex, y1 + ey);
    // The ranges may have shrunk, so the current offset is clamped again.
    SetOffset(offset);
}

void Scroller::Update(float dt) {
    UpdateAreas();
    // While dragging, neither velocity nor spring moves the offset; it is only clamped.
    if (!isDragging && dt > 0.0f) {
        offset += offsetVel * dt;
        // The power makes the decay independent of the frame rate: damping 0.8 leaves 0.2 of the
        // velocity after one second, whether in one step or sixty. Damping above 1 counts as 1.
        const float decay = std::pow(std::max(1.0f - damping, 0.0f), dt);
        offsetVel = offsetVel * decay;
        if (offsetVel.Magnitude() < kStopSpeed) {
            offsetVel = {};
        }
        // Computed after the stop test, so content at rest outside its range still gets a pull.
        // The new velocity moves the offset in the next step.
        prevSpringForce = {SpringForce(offset.x, offsetVel.x, offsetRect.x, offsetRect.XMax()),
                           SpringForce(offset.y, offsetVel.y, offsetRect.y, offsetRect.YMax())};
        offsetVel += prevSpringForce * dt;
    }
    SetOffset(offset);
}

}  // namespace XOL::UI
