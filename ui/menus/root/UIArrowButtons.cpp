/*
 * Turns arrow presses and releases into messages for whichever page is active. Awake looks up the
 * sounds by tag and the two arrows by child name; a handle stays empty when its object is not
 * found, and later uses test for that. Each signal handler plays the click first and then calls
 * TellActivePage, so the click sounds even when no page gets the message.
 */
#include "ui/menus/root/UIArrowButtons.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"

#include "race/sounds/KorvaneInterfaceSounds.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

void UIArrowButtons::Awake() {
    engine::Object& own = GetObject();
    if (engine::Object* sounds = own.GetWorld().FindWithTag("Sounds")) {
        if (auto* component = sounds->GetComponent<KorvaneInterfaceSounds>()) {
            interfaceSounds = component->HandleAs<KorvaneInterfaceSounds>();
        }
    }
    // Each pair joins a member's address to a child name, so the loop writes straight into
    // leftArrow and rightArrow.
    for (auto [handle, name] : {std::pair{&leftArrow, "ArrowLeftButton"}, std::pair{&rightArrow, "ArrowRightButton"}}) {
        engine::Object* child = own.Find(name);
        if (UIButton* button = child != nullptr ? child->GetComponent<UIButton>() : nullptr) {
            *handle = button->HandleAs<UIButton>();
        }
    }
}

void UIArrowButtons::OnShowArrowButtons() {
    for (const engine::Handle<UIButton>& arrow : {leftArrow, rightArrow}) {
        if (UIButton* button = arrow.Get()) {
            button->GetObject().SetActive(true);
        }
    }
}

void UIArrowButtons::Click() {
    if (KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
}

void UIArrowButtons::TellActivePage(const char* message, bool garageOnly) {
    const UIManager* manager = UIManager::Get();
    UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr;
    // Moves go to whatever page is active, while releases end here unless the page object is named
    // exactly "GaragePage".
    if (page == nullptr || (garageOnly && page->GetObject().Name() != "GaragePage")) {
        return;
    }
    // DontRequireReceiver allows for pages that have no answer to the message.
    page->GetObject().SendMessage(message, engine::SendOptions::DontRequireReceiver);
}

void UIArrowButtons::Signal_OnMoveSelectedCarLeft(UIButton* /*button*/) {
    Click();
    TellActivePage("OnMoveSelectedCarLeft", false);
}

void UIArrowButtons::Signal_OnMoveSelectedCarRight(UIButton* /*button*/) {
    Click();
    TellActivePage("OnMoveSelectedCarRight", false);
}

void UIArrowButtons::Signal_OnLeftArrowReleased(UIButton* /*button*/) {
    Click();
    TellActivePage("OnLeftArrowReleased", true);
}

void UIArrowButtons::Signal_OnRightArrowReleased(UIButton* /*button*/) {
    Click();
    TellActivePage("OnRightArrowReleased", true);
}
