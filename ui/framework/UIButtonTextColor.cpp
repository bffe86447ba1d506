/*
 * Keeps handles to the text fields below the button and repaints them all when one of the button's
 * signals arrives. Awake subscribes, fills the list and paints once. RefreshTextFields fills the
 * list again after the children have changed but does not repaint, so a newly found field keeps
 * its colour until the next signal.
 */
#include "ui/framework/UIButtonTextColor.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UITextField.h"

#include "engine/scene/Object.h"

void UIButtonTextColor::Collect() {
    textFields.clear();
    const engine::Object& own = GetObject();
    // Active below the button by their own flags: while the button's object is being activated, its
    // children's hierarchy flags are not up to date yet.
    const auto shownBelow = [&own](const engine::Object* o) {
        // Climbs to the button's object, whose own flag is not tested; running out of parents
        // counts as not shown.
        for (; o != nullptr && o != &own; o = o->Parent()) {
            if (!o->ActiveSelf()) {
                return false;
            }
        }
        return o == &own;
    };
    // Starts at the children, so a text field on the button's own object is not collected. Passing
    // true includes fields on inactive objects and leaves the choice to shownBelow.
    for (std::size_t i = 0; i < own.ChildCount(); ++i) {
        for (UITextField* field : own.Child(i).GetComponentsInChildren<UITextField>(true)) {
            if (shownBelow(&field->GetObject())) {
                textFields.push_back(field->HandleAs<UITextField>());
            }
        }
    }
}

// Without a button on the object nothing is subscribed, yet the fields are still collected and
// painted once.
void UIButtonTextColor::Awake() {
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
    if (textFields.empty()) {
        SetEnabled(false);
        return;
    }
    // Sets the starting colour directly, since an enable signal raised before the subscriptions
    // above would have gone unheard.
    Paint(normal);
}

void UIButtonTextColor::RefreshTextFields() {
    Collect();
    SetEnabled(!textFields.empty());
}

void UIButtonTextColor::Paint(engine::Color c) {
    for (const auto& handle : textFields) {
        // A field destroyed since the last Collect gives null here and is skipped.
        if (UITextField* field = handle.Get()) {
            field->color = c;
            field->ApplyParameters();
        }
    }
}

void UIButtonTextColor::UIButtonTextColor_OnPressed(UIButton* /*button*/) { Paint(onPressed); }
// A release inside leaves the pointer over the button, hence the hover colour; a release outside
// goes back to normal.
void UIButtonTextColor::UIButtonTextColor_OnRelease(UIButton* /*button*/) { Paint(onHover); }
void UIButtonTextColor::UIButtonTextColor_OnReleaseOutside(UIButton* /*button*/) { Paint(normal); }
void UIButtonTextColor::UIButtonTextColor_OnMouseOver(UIButton* /*button*/) { Paint(onHover); }
void UIButtonTextColor::UIButtonTextColor_OnMouseOut(UIButton* /*button*/) { Paint(normal); }
void UIButtonTextColor::UIButtonTextColor_OnEnable(UIButton* /*button*/) { Paint(normal); }
void UIButtonTextColor::UIButtonTextColor_OnDisable(UIButton* /*button*/) { Paint(disabled); }
