#include "ui/framework/UIPopup.h"

#include "ui/framework/UIManager.h"

#include <algorithm>
#include <array>

UIPopup::UIPopup(const UIPopup& other)
    : IntrusiveListNode<UIPopup>(other),
      onShow(other.onShow),
      onHide(other.onHide),
      onRemoveFromStack(other.onRemoveFromStack),
      showOnAwake(other.showOnAwake),
      pausesGame(other.pausesGame) {}

bool UIPopup::PausesGameByName(std::string_view popupName) {
    static constexpr std::array<std::string_view, 6> kRunning = {"SaveMePopup",   "WheelPopup",
                                                                 "DailyBonusPopup", "RankFeedbackPopup",
                                                                 "CurrencyPopup", "LoadingPopup"};
    return std::find(kRunning.begin(), kRunning.end(), popupName) == kRunning.end();
}

void UIPopup::Awake() {
    awakeGuard = true;
    UIManager* manager = UIManager::Instance();
    if (manager != nullptr) {
        manager->AddPopup(*this);
    }
    GetObject().SetActive(false);
    if (showOnAwake && manager != nullptr) {
        manager->PushPopup(*this, true);
    }
    awakeGuard = false;
}

void UIPopup::OnEnable() {
    if (!awakeGuard) {
        onShow.Invoke(this);
    }
}

void UIPopup::OnDisable() {
    if (!awakeGuard) {
        onHide.Invoke(this);
    }
}

void UIPopup::OnDestroy() {
    if (UIManager* manager = UIManager::Instance()) {
        manager->RemovePopup(*this);
    }
}
