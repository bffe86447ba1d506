#include "ui/race/UIRewardPage.h"

#include "race/KorvaneGameplay.h"

#include "data/PlayerPersistentData.h"
#include "ui/framework/UIManager.h"

void UIRewardPage::OnEnable() {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const int coins = gameplay != nullptr ? gameplay->CoinsCollected() : 0;
    if (coins > 0) {
        record.IncrementCurrency(gamedata::CurrencyType::FirstCurrency, static_cast<float>(coins));
    }
    record.Save(true);
    ++resultsSaved;
    StartSequence(BackToStart(), "BackToStart");
}

engine::Sequence UIRewardPage::BackToStart() {
    co_await engine::WaitRealSeconds{kShowSeconds};
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->GetObject().SendMessage("ResetEnvironment");
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->GoToPage("StartPage");
    }
}
