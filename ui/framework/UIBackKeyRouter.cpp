/*
 * Turns the two edges of the Escape key into a message and, if that goes unanswered, a quit
 * request. Key down picks one target and records in unansweredPress whether the message found a
 * receiver; key up reads that flag, which therefore has to last through the updates in between.
 */
#include "ui/framework/UIBackKeyRouter.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"

#include "core/DesktopHost.h"

#include "engine/platform/Application.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The whole name has to match, case included.
bool KeepsBackKey(std::string_view popupName) {
    static constexpr std::array<std::string_view, 6> kKeeping = {"OptionsPopup", "CurrencyPopup", "LoadingPopup",
                                                                 "WheelPopup",   "FriendsPopup",  "TutorialPopup"};
    return std::find(kKeeping.begin(), kKeeping.end(), popupName) != kKeeping.end();
}

}  // namespace

void UIBackKeyRouter::Update() {
    engine::World& world = GetObject().GetWorld();
    if (const DesktopHost* host = world.FindService<DesktopHost>(); host != nullptr && host->HoldsInput()) {
        unansweredPress = false;  // the key answered the host's alert; it neither routes nor quits
        return;
    }
    const engine::Input& input = world.GetInput();
    if (input.GetKeyDown(engine::KeyCode::Escape)) {
        const UIManager* manager = UIManager::Get();
        engine::Object* target = nullptr;
        if (manager != nullptr) {
            const UIPopup* front = manager->FrontPopup();
            if (front != nullptr && !KeepsBackKey(front->GetObject().Name())) {
                target = &front->GetObject();
            } else {
                if (UIPage* page = manager->GetPage(manager->ActivePageName())) {
                    target = &page->GetObject();
                }
            }
        }
        // The null test comes first, so having no target counts as unanswered and nothing is sent.
        unansweredPress =
            target == nullptr || !target->SendMessage("OnBackButtonAction", engine::SendOptions::DontRequireReceiver);
    }
    // Not an else, so a press and a release seen in the same update still quit. A release whose
    // press was answered does nothing.
    if (input.GetKeyUp(engine::KeyCode::Escape) && unansweredPress) {
        unansweredPress = false;
        engine::Application::RequestQuit();
    }
}
