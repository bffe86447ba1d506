/*
 * Lets the reward screens reach texts, buttons, popups and fireworks without null checks of their
 * own. Lookups by path end in null, false or no action when the object or its component is
 * missing, and the manager queries end in an empty string. The path form of SetText finds its
 * field with FieldAt and hands it to the field form, which does the writing.
 */
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "race/objects/KorvaneFireworks.h"

#include "core/TimeManager.h"
#include "data/KorvaneDataLoader.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace uirace::detail {

std::string Translated(std::string_view key) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    return loader != nullptr ? loader->GetLocaleString(key) : std::string(key);
}

std::string FormatNumber(std::int32_t value) { return faces::Face<faces::IUIRoot>::Get().FormatTextNumber(value); }

UITextField* FieldAt(const engine::Object& root, std::string_view path) {
    // An empty path means the root itself. The cast is needed because the root comes in as const
    // while the field is handed out for writing, as Find does for children.
    engine::Object* object = path.empty() ? const_cast<engine::Object*>(&root) : root.Find(path);
    return object != nullptr ? object->GetComponent<UITextField>() : nullptr;
}

bool SetText(const engine::Object& root, std::string_view path, std::string_view text) {
    UITextField* field = FieldAt(root, path);
    // The field form accepts null, so the result is decided afterwards, from the lookup alone.
    SetText(field, text);
    return field != nullptr;
}

void SetText(UITextField* field, std::string_view text) {
    if (field == nullptr) {
        return;
    }
    // Applied even when the text is the same, unlike IngameText::SetText, so a call made each
    // frame lays the label out each frame.
    field->text = std::string(text);
    field->ApplyParameters();
}

UIButton* ButtonAt(const engine::Object& root, std::string_view path) {
    engine::Object* object = root.Find(path);
    return object != nullptr ? object->GetComponent<UIButton>() : nullptr;
}

void SetActiveAt(const engine::Object& root, std::string_view path, bool active) {
    if (engine::Object* object = root.Find(path)) {
        object->SetActive(active);
    }
}

std::string FrontPopupName() {
    const UIManager* manager = UIManager::Get();
    const UIPopup* front = manager != nullptr ? manager->FrontPopup() : nullptr;
    // An empty result stands both for no manager and for no open popup; callers cannot tell them
    // apart.
    return front != nullptr ? front->GetObject().Name() : std::string();
}

std::string ActivePageName() {
    const UIManager* manager = UIManager::Get();
    return manager != nullptr ? manager->ActivePageName() : std::string();
}

void StartFireworks(std::int32_t count, engine::Object& placeholders) {
    if (KorvaneFireworks* fireworks = KorvaneFireworks::Instance()) {
        fireworks->StartFireworksEffect(count, placeholders.GetTransform());
    }
}

void ClearFireworks() {
    if (KorvaneFireworks* fireworks = KorvaneFireworks::Instance()) {
        fireworks->ClearFireworks();
    }
}

}  // namespace uirace::detail
