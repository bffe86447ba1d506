/*
 * Recolours the texts below a button as the button changes state. Awake registers for the button's
 * events by message name, gathers the text fields and paints them; after that each event picks one
 * colour and ends in Paint. The gathered list does not follow the scene, so RefreshTextFields has
 * to be called after labels are added.
 */
#include "ui/menus/root/UIButtonsColorModified.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UITextField.h"

#include "engine/scene/Object.h"

void UIButtonsColorModified::Awake() {
    if (UIButton* button = GetObject().GetComponent<UIButton>()) {
        engine::Object& self = GetObject();
        button->onPressedEvent.AddTarget(self, "UIButtonTextColor_OnPressed");
        button->onReleaseEvent.AddTarget(self, "UIButtonTextColor_OnRelease");
        button->onReleaseOutsideEvent.AddTarget(self, "UIButtonTextColor_OnReleaseOutside");
        button->onMouseOverEvent.AddTarget(self, "UIButtonTextColor_OnMouseOver");
        button->onMouseOutEvent.AddTarget(self, "UIButtonTextColor_OnMouseOut");
        button->onEnableEvent.AddTarget(self, "UIButtonTextColor_OnEnable");
        button->onDisableEvent.AddTarget(self, "UIButtonTextColor_OnDisable");
    }
    Collect();
    // With no texts there is nothing to paint, so the component switches itself off;
    // RefreshTextFields switches it on again once it finds some.
    if (textFields.empty()) {
        SetEnabled(false);
        return;
    }
    Paint(normal);
}

// Asks for the button's state, so a disabled button does not come back in the normal colour.
void UIButtonsColorModified::OnEnable() { Paint(ButtonDisabled() ? disabled : normal); }

void UIButtonsColorModified::Collect() {
    // Emptied first, so that collecting again does not list a field twice.
    textFields.clear();
    for (UITextField* field : GetObject().GetComponentsInChildren<UITextField>(true)) {
        textFields.push_back(field->HandleAs<UITextField>());
    }
}

void UIButtonsColorModified::RefreshTextFields() {
    Collect();
    SetEnabled(!textFields.empty());
}

bool UIButtonsColorModified::ButtonDisabled() const {
    const UIButton* button = GetObject().GetComponent<UIButton>();
    // An object without a button counts as not disabled.
    return button != nullptr && button->State() == UIButton::StateType::Disabled;
}

void UIButtonsColorModified::Paint(engine::Color colour) {
    const engine::Object& own = GetObject();
    // Shown by their own flags up to the button: while the button's object is being activated, its
    // children's hierarchy flags are not up to date yet.
    const auto shown = [&own](const engine::Object* o) {
        for (; o != nullptr && o != &own; o = o->Parent()) {
            if (!o->ActiveSelf()) {
                return false;
            }
        }
        return o == &own;
    };
    // Hidden fields are passed over, so a label shown later keeps its old colour until the next
    // Paint.
    for (const engine::Handle<UITextField>& handle : textFields) {
        UITextField* field = handle.Get();
        // Outline fields keep their own colour. The match is a case-sensitive part of the name:
        // "label_stroke" is skipped, "Stroke" is painted.
        if (field == nullptr || field->GetObject().Name().find("stroke") != std::string::npos ||
            !shown(&field->GetObject())) {
            continue;
        }
        field->color = colour;
        field->ApplyParameters();
    }
}

void UIButtonsColorModified::UIButtonTextColor_OnEnable(UIButton* /*button*/) { Paint(normal); }
void UIButtonsColorModified::UIButtonTextColor_OnPressed(UIButton* /*button*/) { Paint(onPressed); }
// The state comes from the button passed in, or from the one on this object when none is given.
void UIButtonsColorModified::UIButtonTextColor_OnRelease(UIButton* button) {
    // A button disabled by its own release handlers shows so, not the pointer-over colour.
    const bool off = button != nullptr ? button->State() == UIButton::StateType::Disabled : ButtonDisabled();
    Paint(off ? disabled : onHover);
}
void UIButtonsColorModified::UIButtonTextColor_OnReleaseOutside(UIButton* /*button*/) { Paint(normal); }
void UIButtonsColorModified::UIButtonTextColor_OnMouseOver(UIButton* /*button*/) { Paint(onHover); }
void UIButtonsColorModified::UIButtonTextColor_OnMouseOut(UIButton* /*button*/) { Paint(normal); }
void UIButtonsColorModified::UIButtonTextColor_OnDisable(UIButton* /*button*/) { Paint(disabled); }
