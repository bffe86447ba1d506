#include "ui/menus/root/UIRoot.h"

#include "core/StringUtils.h"
#include "faces/Face.h"

void UIRoot::Awake() {
    Manager<UIRoot>::Awake();
    faces::Face<faces::IUIRoot>::Register(this);
}

void UIRoot::OnDestroy() {
    faces::Face<faces::IUIRoot>::Unregister(this);
    Manager<UIRoot>::OnDestroy();
}

std::string UIRoot::FormatTextNumber(std::int32_t value) const {
    return XOL::Core::StringUtils::FormatGroupSeparator(value, separator);
}

void UIRoot::UpdateCurrenciesItem() {}

void UIRoot::ShowCurrenciesItem(bool /*visible*/) {}

void UIRoot::ShowWarningPopup(gamedata::ShopPopupTypes /*missing*/) {}

void UIRoot::ShowDailyBonusPopup() {}

void UIRoot::ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback) {
    if (callback) {
        callback(false);
    }
}

void UIRoot::HideLoadingPopup() {}

void UIRoot::PauseExperienceBarAnimation(bool /*pause*/) {}
