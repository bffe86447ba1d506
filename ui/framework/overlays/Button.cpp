/*
 * Keeps a set of state visuals and an optional label in step with one rectangle, and turns state
 * changes into events. Size changes go through UpdateSize, which derives the rectangle from the
 * base one, then ApplyRect, which hands it to the elements and the padded inside to the label.
 * State and visibility changes go through ShowState, which picks the element to show. Look and
 * clip settings are kept in the button so that a label created later by SetFont starts with them.
 * Hit testing runs the same transforms backwards from the screen.
 */
#include "ui/framework/overlays/Button.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/framework/overlays/BitmapFont.h"
#include "ui/framework/overlays/OverlaysLayer.h"
#include "ui/framework/overlays/UIManager_OLD.h"

#include "engine/math/Vector3.h"

namespace XOL::UI {

namespace {

const OverlaysLayer* Layer() {
    const UIManager_OLD* manager = UIManager_OLD::Instance();
    return manager != nullptr ? manager->GetOverlaysLayer() : nullptr;
}

}  // namespace

Button::Button(Elements states, const engine::Rect& base) : elements(std::move(states)), baseRect(base), rect(base) {
    ApplyRect();
    ShowState();
}

Button::~Button() { Destroy(); }

void Button::SetTransform(const engine::Matrix4x4& value) {
    transform = value;
    // The inverse is worked out once here because Contains needs it for each point tested.
    invTransform = value.Inverse();
    for (auto& e : elements) {
        if (e != nullptr) {
            e->SetTransform(transform);
        }
    }
    if (text != nullptr) {
        text->SetTransform(transform);
    }
}

// The label is created on the first call and given the settings the button has gathered so far;
// later calls only swap its font. UpdateSize then replaces the provisional rectangle with the
// padded one.
void Button::SetFont(BitmapFont& font) {
    if (text == nullptr) {
        text = std::make_unique<BitmapFontText>(font, std::string(), textAlign, rect, multiLine);
        text->SetTransform(transform);
        // One above the elements, the same offset as in SetDepth.
        text->SetDepth(depth + 1);
        text->SetColor(state == StateType::Disabled ? textDisabledColor : textColor);
        text->SetVisibility(visible);
        if (!scissorRectName.empty()) {
            text->SetScissorRect(scissorRectName, scissorRect);
        }
    } else {
        text->SetFont(font);
    }
    UpdateSize();
}

// Without a label the string is dropped, not kept for a later SetFont.
void Button::SetText(std::string value) {
    if (text == nullptr) {
        return;
    }
    text->SetText(std::move(value));
    UpdateSize();
}

void Button::SetTextAlign(BitmapFontText::TextAlign value) {
    textAlign = value;
    if (text != nullptr) {
        text->SetAlign(value);
    }
}

void Button::SetTextColor(engine::Color value) {
    textColor = value;
    if (text != nullptr && state != StateType::Disabled) {
        text->SetColor(value);
    }
}

void Button::SetTextDisabledColor(engine::Color value) {
    textDisabledColor = value;
    if (text != nullptr && state == StateType::Disabled) {
        text->SetColor(value);
    }
}

void Button::SetTextPadding(engine::Vector2 value) {
    textPadding = value;
    UpdateSize();
}

void Button::SetMultiLine(bool value) {
    multiLine = value;
    // The label must be measured again before UpdateSize reads its size.
    if (text != nullptr) {
        text->SetMultiLine(value);
    }
    UpdateSize();
}

void Button::SetMinWidth(float value) {
    baseRect.width = value;
    UpdateSize();
}

void Button::SetMinHeight(float value) {
    baseRect.height = value;
    UpdateSize();
}

void Button::SetAutoResize(Autoresize value) {
    autoResize = value;
    UpdateSize();
}

void Button::SetPosition(engine::Vector2 value) {
    baseRect.x = value.x;
    baseRect.y = value.y;
    UpdateSize();
}

void Button::UpdateSize() {
    // Starting from the base each time lets the button shrink back when its label gets shorter,
    // instead of adding growth to growth.
    rect = baseRect;
    if (autoResize != Autoresize::Fixed && text != nullptr) {
        // A multi-line label wraps at the width, so it can only grow the height; a single line the width.
        const bool vertical = multiLine;
        const float base = vertical ? baseRect.height : baseRect.width;
        const engine::Vector2 size = text->TextSize();
        // The base length is the lower limit, so a short label never makes the button smaller than
        // it.
        const float needed = std::max(base, vertical ? size.y + textPadding.y : size.x + textPadding.x);
        float start = vertical ? baseRect.y : baseRect.x;
        float length = needed;
        switch (autoResize) {
            case Autoresize::ExpandFromCenter: {
                // Whole pixels are added on both sides. With start 50, base 100 and needed 103, d
                // = ceil(1.5) = 2, so the button runs from 48 with length 104, one pixel more than
                // needed.
                const float d = std::ceil((needed - base) * 0.5f);
                start -= d;
                length = base + 2.0f * d;
                break;
            }
            case Autoresize::ExpandRight: break;
            // Holds the far edge still: start 50, base 100 and needed 103 give 47, and 47 + 103 is
            // again 150.
            case Autoresize::ExpandLeft: start = start + base - needed; break;
            case Autoresize::Fixed: break;
        }
        if (vertical) {
            rect.y = start;
            rect.height = length;
        } else {
            rect.x = start;
            rect.width = length;
        }
    }
    ApplyRect();
}

void Button::ApplyRect() {
    for (auto& e : elements) {
        if (e != nullptr) {
            e->SetScreenRect(rect);
        }
    }
    PlaceLabel();
}

void Button::PlaceLabel() {
    if (text == nullptr) {
        return;
    }
    // Half the padding goes before the label and the full amount comes off the size, which stops
    // at zero when the padding exceeds the button. For a multi-line label this also sets the width
    // it wraps at.
    const engine::Rect inner{rect.x + textPadding.x * 0.5f, rect.y + textPadding.y * 0.5f,
                             std::max(rect.width - textPadding.x, 0.0f), std::max(rect.height - textPadding.y, 0.0f)};
    text->SetScreenRect(inner);
}

// The comparison with the shown element matters when one element serves several states: it must
// not be hidden on behalf of another. A state without an element shows only the label, as there is
// no fallback to the normal one.
void Button::ShowState() {
    const auto index = static_cast<std::size_t>(state);
    const std::shared_ptr<UIElement>& shown = index < elements.size() ? elements[index] : elements[0];
    for (auto& e : elements) {
        if (e != nullptr && e != shown) {
            e->SetVisibility(false);
        }
    }
    if (shown != nullptr) {
        shown->SetVisibility(visible);
    }
    if (text != nullptr) {
        text->SetColor(state == StateType::Disabled ? textDisabledColor : textColor);
        text->SetVisibility(visible);
    }
}

void Button::SetVisibility(bool value) {
    visible = value;
    ShowState();
}

void Button::SetDepth(int value) {
    depth = value;
    for (auto& e : elements) {
        if (e != nullptr) {
            e->SetDepth(depth);
        }
    }
    if (text != nullptr) {
        text->SetDepth(depth + 1);
    }
}

// Setting the current state again does nothing and fires no event. The visuals are switched before
// the handler runs, so it sees the button in its new state.
void Button::SetState(StateType value) {
    if (value == state || value == StateType::StateCount) {
        return;
    }
    const StateType old = state;
    state = value;
    ShowState();
    const Event* event = nullptr;
    // The old state decides first. Leaving Pressed counts as a release only towards MouseOver;
    // Normal or Disabled gives onReleaseOutside. Changes between Normal and Disabled fire nothing.
    if (old == StateType::Pressed) {
        event = value == StateType::MouseOver ? &onRelease : &onReleaseOutside;
    } else if (old == StateType::MouseOver) {
        event = value == StateType::Pressed ? &onPressed : &onMouseOut;
    } else if (value == StateType::Pressed) {
        event = &onPressed;
    } else if (value == StateType::MouseOver) {
        event = &onMouseOver;
    }
    if (event != nullptr && *event) {
        const Event handler = *event;  // the handler may replace the event
        handler(*this);
    }
}

void Button::SetScissorRectWithTransform(const std::string& name, const engine::Rect& clip,
                                         const engine::Matrix4x4& clipTransform) {
    scissorRectName = name;
    // The clip is stored already transformed, so a later change of clipTransform has no effect
    // until this is called again.
    scissorRect = UIElement::TransformRect(clipTransform, clip);
    for (auto& e : elements) {
        if (e != nullptr) {
            e->SetScissorRect(name, scissorRect);
        }
    }
    if (text != nullptr) {
        text->SetScissorRect(name, scissorRect);
    }
}

void Button::RemoveScissorRect() {
    scissorRectName.clear();
    scissorRect = {};
    for (auto& e : elements) {
        if (e != nullptr) {
            e->RemoveScissorRect();
        }
    }
    if (text != nullptr) {
        text->RemoveScissorRect();
    }
}

bool Button::Clipped() const {
    if (scissorRectName.empty()) {
        return false;
    }
    // Both corners are taken through the button's transform and then the clip layer's mapping, to
    // be compared with the stored clip. Without a layer the second step is skipped.
    const engine::Rect r = UIElement::TransformRect(transform, rect);
    engine::Vector2 lo{r.x, r.y};
    engine::Vector2 hi{r.XMax(), r.YMax()};
    if (const OverlaysLayer* layer = Layer()) {
        lo = layer->ScissorContentToScreen(scissorRectName, lo);
        hi = layer->ScissorContentToScreen(scissorRectName, hi);
    }
    return !engine::Rect::MinMax(lo.x, lo.y, hi.x, hi.y).Overlaps(scissorRect);
}

// Undoes the display steps in reverse order: first the clip layer's mapping, then the button's
// transform, leaving a point that can be tested against the untransformed rectangle. Visibility
// and state play no part.
bool Button::Contains(engine::Vector2 point) const {
    if (!scissorRectName.empty()) {
        if (const OverlaysLayer* layer = Layer()) {
            point = layer->ScissorScreenToContent(scissorRectName, point);
        }
    }
    const engine::Vector3 local = invTransform.MultiplyPoint3x4({point.x, point.y, 0.0f});
    return rect.Contains({local.x, local.y});
}

// The guard makes a second call harmless, such as the destructor's after an explicit Destroy. The
// elements are shared, so other holders see them destroyed too.
void Button::Destroy() {
    if (destroyed) {
        return;
    }
    destroyed = true;
    for (auto& e : elements) {
        if (e != nullptr) {
            e->Destroy();
        }
    }
    text.reset();
}

}  // namespace XOL::UI
