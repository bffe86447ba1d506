/*
 * Ties a page's life to the UI manager: waking registers and hides it, then may make it the active
 * page, and destruction unregisters it. Enabling raises onEnter except while waking.
 */
#include "ui/framework/UIPage.h"

#include "ui/framework/UIManager.h"

UIPage::UIPage(const UIPage& other)
    : IntrusiveListNode<UIPage>(other), onEnter(other.onEnter), onExit(other.onExit), showOnAwake(other.showOnAwake) {}

void UIPage::Awake() {
    awakeGuard = true;
    UIManager* manager = UIManager::Get();
    if (manager != nullptr) {
        manager->AddPage(*this);
    }
    // Hiding comes before GoToPage; the other way round it would hide the page just shown.
    GetObject().SetActive(false);
    if (showOnAwake && manager != nullptr) {
        manager->GoToPage(*this);
    }
    awakeGuard = false;
}

void UIPage::OnEnable() {
    if (!awakeGuard) {
        onEnter.Invoke(this);
    }
}

void UIPage::OnDestroy() {
    if (UIManager* manager = UIManager::Get()) {
        manager->RemovePage(*this);
    }
}
