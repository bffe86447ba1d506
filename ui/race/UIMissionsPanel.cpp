/*
 * Remembers which mission types were already announced and has the active page's UIIngamePage play
 * its animation for each new one.
 */
#include "ui/race/UIMissionsPanel.h"

#include "ui/race/UIIngamePage.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"

#include <algorithm>

void UIMissionsPanel::ShowMissionsPanel(MissionType type) {
    if (std::find(missionsCompletedList.begin(), missionsCompletedList.end(), type) != missionsCompletedList.end()) {
        return;
    }
    // Recorded before the page is looked up, so the type counts as announced even when no in-race
    // page can play it.
    missionsCompletedList.push_back(type);
    UIManager* manager = UIManager::Get();
    UIPage* page = manager != nullptr ? manager->GetPage(manager->ActivePageName()) : nullptr;
    if (UIIngamePage* ingame = page != nullptr ? page->GetObject().GetComponent<UIIngamePage>() : nullptr) {
        ingame->StartMissionPassedAnimation();
    }
}

void UIMissionsPanel::Update() {
    const UIManager* manager = UIManager::Get();
    if (manager == nullptr || manager->ActivePageName() != "IngamePage") {
        missionsCompletedList.clear();
    }
}
