#include "ui/race/UISaveMePopup.h"

#include "race/KorvaneGameplay.h"

#include "data/KorvaneDataLoader.h"
#include "ui/framework/UIManager.h"
#include "faces/Face.h"
#include "faces/IKorvaneUITransitionManager.h"

void UISaveMePopup::OnEnable() { StartSequence(Decline(), "Decline"); }

engine::Sequence UISaveMePopup::Decline() {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    co_await engine::WaitSeconds{data != nullptr ? data->GetSaveMeDuration() : 6.0f};
    UIManager* manager = UIManager::Get();
    if (manager != nullptr) {
        manager->RemovePopupFromStack("SaveMePopup");
    }
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Offgame);
    }
    if (manager != nullptr) {
        manager->GoToPage("RewardPage");
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged("RewardPage", "IngamePage");
    }
}
