/*
 * Fills the level-up popup's three texts when the show message arrives, and on the button's
 * release closes the popup and takes the pause off the experience bar. The lookups on the way are
 * checked, so a missing loader, child, text field, transition manager or root skips its own step
 * and leaves the others to run.
 */
#include "content/LevelUpPopupStandIn.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "engine/Object.h"

#include <string>

namespace content {
namespace {

std::string Translated(std::string_view key) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    // Without a loader the key itself is shown: at level 7 the title then reads "level 7" instead
    // of staying blank.
    return loader != nullptr ? loader->GetLocaleString(key) : std::string(key);
}

void Write(engine::Object& popup, std::string_view path, std::string text) {
    engine::Object* object = popup.Find(path);
    UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
    if (field != nullptr) {
        field->text = std::move(text);
        field->ApplyParameters();
    }
}

}  // namespace

void LevelUpPopupStandIn::Signal_OnShow(UIPopup* /*popup*/) {
    engine::Object& popup = GetObject();
    Write(popup, "content/greatText", Translated("level") + " " + std::to_string(PlayerPersistentData::Instance().Level()));
    Write(popup, "content/youWinText", Translated("you_win"));
    Write(popup, "content/CollectButton/label", Translated("collect"));
}

void LevelUpPopupStandIn::Signal_OnCollectRelease(UIButton* /*button*/) {
    if (KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance()) {
        transitions->ClosePopup(nullptr);
    }
    if (UIRoot* root = UIRoot::Get()) {
        root->PauseExperienceBarAnimation(false);
    }
}

}  // namespace content
