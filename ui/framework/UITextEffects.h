#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

class UITextField;

// The drop shadow and the outline of a title or a big number: copies of the text field on its object, in a
// dark colour, a little offset and drawn just under it. Each frame (before the screens' text pass) the copies
// take the field's text and settings, so screens only ever write the field itself.
class UITextEffects final : public engine::Component {
public:
    UITextEffects() = default;
    UITextEffects(const UITextEffects& other)
        : engine::Component(other), shadowColor(other.shadowColor), outlineColor(other.outlineColor),
          shadowOffset(other.shadowOffset), outlineWidth(other.outlineWidth), shadow(other.shadow),
          outline(other.outline) {}

    engine::Color shadowColor;
    engine::Color outlineColor;
    float shadowOffset = 3.0f;  // design pixels, down and to the right
    float outlineWidth = 2.0f;  // design pixels
    bool shadow = true;
    bool outline = false;

    /// The copies, shadow first; built when the component wakes.
    [[nodiscard]] std::size_t CopyCount() const { return copies.size(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void AddCopy(float dx, float dy, engine::Color color, int orderBelow);

    engine::Handle<UITextField> field;
    std::vector<engine::Handle<UITextField>> copies;
};
