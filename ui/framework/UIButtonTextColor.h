#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

class UIButton;
class UITextField;

// Recolours the text fields of the button on its object with the button's state: normal, pointer over,
// pressed, disabled. It listens to the button's signals by method name.
class UIButtonTextColor final : public engine::Component {
public:
    UIButtonTextColor() = default;
    UIButtonTextColor(const UIButtonTextColor& other)
        : engine::Component(other),
          normal(other.normal),
          onHover(other.onHover),
          onPressed(other.onPressed),
          disabled(other.disabled) {}

    engine::Color normal = engine::Color::White();
    engine::Color onHover = engine::Color::White();
    engine::Color onPressed = engine::Color::White();
    engine::Color disabled = engine::Color::White();

    /// Collects the text fields of the button's active children again; the component works exactly when
    /// there is at least one.
    void RefreshTextFields();
    [[nodiscard]] std::size_t TextFieldCount() const { return textFields.size(); }

    void UIButtonTextColor_OnPressed(UIButton* button);
    void UIButtonTextColor_OnRelease(UIButton* button);
    void UIButtonTextColor_OnReleaseOutside(UIButton* button);
    void UIButtonTextColor_OnMouseOver(UIButton* button);
    void UIButtonTextColor_OnMouseOut(UIButton* button);
    void UIButtonTextColor_OnEnable(UIButton* button);
    void UIButtonTextColor_OnDisable(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"UIButtonTextColor_OnPressed", &UIButtonTextColor::UIButtonTextColor_OnPressed>,
        engine::Answer<"UIButtonTextColor_OnRelease", &UIButtonTextColor::UIButtonTextColor_OnRelease>,
        engine::Answer<"UIButtonTextColor_OnReleaseOutside", &UIButtonTextColor::UIButtonTextColor_OnReleaseOutside>,
        engine::Answer<"UIButtonTextColor_OnMouseOver", &UIButtonTextColor::UIButtonTextColor_OnMouseOver>,
        engine::Answer<"UIButtonTextColor_OnMouseOut", &UIButtonTextColor::UIButtonTextColor_OnMouseOut>,
        engine::Answer<"UIButtonTextColor_OnEnable", &UIButtonTextColor::UIButtonTextColor_OnEnable>,
        engine::Answer<"UIButtonTextColor_OnDisable", &UIButtonTextColor::UIButtonTextColor_OnDisable>>{};

    void Awake() override;

private:
    void Paint(engine::Color c);
    void Collect();

    std::vector<engine::Handle<UITextField>> textFields;
};
