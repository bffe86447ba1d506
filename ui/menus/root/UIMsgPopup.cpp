/*
 * Fills the message popup's texts and closes it. The button's label is translated again at each
 * enabling, while the message arrives through SetPopupText; the back key raises the resume
 * button's release event instead of closing the popup itself.
 */
#include "ui/menus/root/UIMsgPopup.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"

#include "race/sounds/KorvaneInterfaceSounds.h"

#include "data/KorvaneDataLoader.h"

#include "engine/scene/Object.h"

void UIMsgPopup::OnEnable() {
    if (UITextField* label = okButtonText.Get()) {
        const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
        label->text = loader != nullptr ? loader->GetLocaleString("ok") : std::string("ok");
        label->ApplyParameters();
    }
}

void UIMsgPopup::SetPopupText(const std::string& text) {
    if (UITextField* field = descriptionText.Get()) {
        field->text = text;
        field->ApplyParameters();
    }
}

void UIMsgPopup::Signal_OnResumeButtonRelease(UIButton* /*button*/) {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
    // PopPopup takes whatever is in front, so the handler counts on the message being the top
    // popup when its button is released.
    if (UIManager* manager = UIManager::Get()) {
        manager->PopPopup();
    }
}

void UIMsgPopup::OnShow(UIPopup* /*popup*/) {}

void UIMsgPopup::OnBackButtonAction() {
    engine::Object* resume = GetObject().Find("content/ResumeButton");
    if (UIButton* button = resume != nullptr ? resume->GetComponent<UIButton>() : nullptr) {
        button->onReleaseEvent.Invoke(button);
    }
}
