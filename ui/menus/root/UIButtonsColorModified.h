#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <vector>

class UIButton;
class UITextField;

// Colours the labels of the button on its object by the button's state (normal, pointer over, pressed,
// disabled), listening to the button's signals. Labels whose object name holds "stroke" are outlines and
// keep their own colour; hidden labels are left alone.
class UIButtonsColorModified final : public engine::Component {
public:
    UIButtonsColorModified() = default;
    UIButtonsColorModified(const UIButtonsColorModified& other)
        : engine::Component(other),
          normal(other.normal),
          onHover(other.onHover),
          onPressed(other.onPressed),
          disabled(other.disabled) {}

    // Scene settings.
    engine::Color normal = engine::Color::White();
    engine::Color onHover = engine::Color::White();
    engine::Color onPressed = engine::Color::White();
    engine::Color disabled = engine::Color::White();

    /// Takes the labels under the object again; the component works exactly when there is one.
    void RefreshTextFields();
    [[nodiscard]] std::size_t TextFieldCount() const { return textFields.size(); }

    // Messages (the button's signals).
    void UIButtonTextColor_OnPressed(UIButton* button);
    void UIButtonTextColor_OnRelease(UIButton* button);
    void UIButtonTextColor_OnReleaseOutside(UIButton* button);
    void UIButtonTextColor_OnMouseOver(UIButton* button);
    void UIButtonTextColor_OnMouseOut(UIButton* button);
    void UIButtonTextColor_OnEnable(UIButton* button);
    void UIButtonTextColor_OnDisable(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"UIButtonTextColor_OnPressed", &UIButtonsColorModified::UIButtonTextColor_OnPressed>,
        engine::Answer<"UIButtonTextColor_OnRelease", &UIButtonsColorModified::UIButtonTextColor_OnRelease>,
        engine::Answer<"UIButtonTextColor_OnReleaseOutside", &UIButtonsColorModified::UIButtonTextColor_OnReleaseOutside>,
        engine::Answer<"UIButtonTextColor_OnMouseOver", &UIButtonsColorModified::UIButtonTextColor_OnMouseOver>,
        engine::Answer<"UIButtonTextColor_OnMouseOut", &UIButtonsColorModified::UIButtonTextColor_OnMouseOut>,
        engine::Answer<"UIButtonTextColor_OnEnable", &UIButtonsColorModified::UIButtonTextColor_OnEnable>,
        engine::Answer<"UIButtonTextColor_OnDisable", &UIButtonsColorModified::UIButtonTextColor_OnDisable>>{};

    void Awake() override;
    void OnEnable() override;

private:
    void Collect();
    void Paint(engine::Color colour);
    [[nodiscard]] bool ButtonDisabled() const;

    std::vector<engine::Handle<UITextField>> textFields;
};
