#include "ui/menus/root/UIRoot.h"
#include "ui/menus/root/UIStartPage.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UIExpAnimation.h"
#include "ui/race/UIIngamePage.h"
#include "ui/race/UILevelBar.h"
#include "ui/race/UIRewardPage.h"

#include "race/KorvaneGameplay.h"
#include "race/KorvaneInterfaceSounds.h"
#include "race/KorvaneSounds.h"
#include "race/LevelRoot.h"
#include "race/UISharedData.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIManagerFace.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UITextField.h"

#include "core/StringUtils.h"
#include "core/Truncation.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIManager.h"
#include "faces/IKorvaneUITransitionManager.h"

#include "engine/Messages.h"
#include "engine/Object.h"
#include "engine/World.h"

#include <sstream>

namespace {

std::string Translated(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}

void SendToInterfaceSounds(std::string_view message) {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->GetObject().SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

void Write(engine::Object& root, std::string_view path, const std::string& text) {
    engine::Object* object = root.Find(path);
    UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
    if (field != nullptr) {
        field->text = text;
        field->ApplyParameters();
    }
}

}  // namespace

void UIRoot::Awake() {
    Manager<UIRoot>::Awake();
    faces::Face<faces::IUIRoot>::Register(this);
    if (UIExperienceBar.Get() == nullptr) {
        if (engine::Object* bar = GetObject().Find("TopLeftObjects/LevelBar")) {
            UIExperienceBar = bar->GetHandle();
        }
    }
}

void UIRoot::OnDestroy() {
    faces::Face<faces::IUIRoot>::Unregister(this);
    Manager<UIRoot>::OnDestroy();
}

std::string UIRoot::FormatTextNumber(std::int32_t value) const {
    return XOL::Core::StringUtils::FormatGroupSeparator(value, separator);
}

void UIRoot::SetActiveAt(std::string_view path, bool active) {
    if (engine::Object* object = GetObject().Find(path)) {
        object->SetActive(active);
    }
}

// ---- Shared elements ----------------------------------------------------------------------------------------

void UIRoot::UpdateCurrenciesItem() {
    engine::Object& root = GetObject();
    const PlayerPersistentData& record = PlayerPersistentData::Instance();
    Write(root, "CurrencyBar/CoinsItem/ValueTextField", FormatTextNumber(XOL::Core::Truncation::ToInt32(record.Coins())));
    Write(root, "CurrencyBar/DiamondsItem/ValueTextField", FormatTextNumber(record.Diamonds()));
    if (const KorvaneFuelManager* fuel = KorvaneFuelManager::Instance()) {
        Write(root, "CurrencyBar/FuelItem/ValueTextField",
              std::to_string(fuel->Fuel()) + "/" + std::to_string(fuel->MaxFuel()));
    }
}

void UIRoot::ShowCurrenciesItem(bool visible) {
    engine::Object* bar = GetObject().Find("CurrencyBar");
    if (bar != nullptr) {
        bar->SetActive(visible);
        if (visible) {
            bar->SendMessage("OnShowBar", engine::SendOptions::DontRequireReceiver);
        }
    }
    UpdateCurrenciesItem();
}

void UIRoot::ShowCommonPageElements(bool currencies, bool homeButton, bool levelBar, bool /*buttonsBar*/,
                                    bool /*arrows*/) {
    ShowCurrenciesItem(currencies);
    // The home button and the level bar share the top left; the buttons bar and the arrows come with the menus.
    SetActiveAt("TopLeftObjects", homeButton || levelBar);
    SetActiveAt("TopLeftObjects/btHome", homeButton);
    SetActiveAt("TopLeftObjects/LevelBar", levelBar);
}

void UIRoot::ShowOffgameBG(bool visible) { SetActiveAt("OffgameBG/BgCentral/bg", visible); }

void UIRoot::ShowPageBorders(bool visible) {
    SetActiveAt("OffgameBG/BgDown", visible);
    SetActiveAt("OffgameBG/BGup", visible);
}

void UIRoot::ShowUpperPageBorders(bool visible) { SetActiveAt("OffgameBG/BGup", visible); }

void UIRoot::ActivateBackground(bool visible) { SetActiveAt("OffgameBG", visible); }

void UIRoot::ShowWarningPopup(gamedata::ShopPopupTypes /*missing*/) {}

void UIRoot::ShowDailyBonusPopup() {
    const UIManager* manager = UIManager::Instance();
    const bool onStart = manager != nullptr && manager->ActivePageName() == "StartPage";
    StartSequence(ShowDelayedDailyBonusPopup(onStart ? kDailyBonusDelayOnStart : 0.0f), "ShowDelayedDailyBonusPopup");
}

engine::Sequence UIRoot::ShowDelayedDailyBonusPopup(float seconds) {
    if (seconds > 0.0f) {
        co_await engine::WaitSeconds{seconds};
    }
    KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
    if (dailyBonus == nullptr) {
        co_return;
    }
    faces::IKorvaneUITransitionManager& transitions = faces::Face<faces::IKorvaneUITransitionManager>::Get();
    if (dailyBonus->DailyPopupHasToShow()) {
        dailyBonus->SetDailyPopupHasToShow(false);
        transitions.OpenPopup("DailyBonusPopup");
    } else if (dailyBonus->DailyBonusSequencePopupHasToShow()) {
        dailyBonus->SetDailyBonusSequencePopupHasToShow(false);
        transitions.OpenPopup("DailyBonusSequencePopup");
    }
    dailyBonus->SetDailyPopupHasToShow(false);
    dailyBonus->SetDailyBonusSequencePopupHasToShow(false);
}

void UIRoot::ShowRewardBar(bool visible, bool tipsVisible) {
    engine::Object* bar = GetObject().Find("RewarBottomBar");
    if (bar == nullptr) {
        return;
    }
    bar->SetActive(visible);
    if (visible) {
        static constexpr int kTips = 12;
        const std::string tip = tipsVisible ? Translated("tips_tip" + std::to_string(tips.Range(1, kTips + 1))) : "";
        Write(GetObject(), "RewarBottomBar/tip", tip);
    }
}

void UIRoot::ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback) {
    if (callback) {
        callback(false);
    }
}

void UIRoot::HideLoadingPopup() {}

// ---- Leaving the results page ---------------------------------------------------------------------------------

void UIRoot::OnMissionPageAdvance() {
    UIRewardPage::alreadyEntered = false;
    if (UIExpAnimation* flyIns = ExpAnimation()) {
        flyIns->DisableFloatingStuff();
    }
    UIManager* manager = UIManager::Instance();
    if (manager != nullptr && manager->ActivePageName() == "RewardPage") {
        if (auto* results = manager->ActivePage()->GetObject().GetComponent<UIRewardPage>()) {
            results->StopAllAnimations();
        }
    }
    if (UILevelBar* bar = LevelBar(); bar != nullptr && bar->StartedAnimation()) {
        bar->StopExperienceLevelAnimation();
    }
    if (manager != nullptr && manager->FrontPopup() == nullptr) {
        AdvanceToNextPage();
    } else {
        advanceToNextPage = true;
    }
}

void UIRoot::AdvanceToNextPage() {
    advanceToNextPage = false;
    StartSequence(GoToNextPage(), "GoToNextPage");
}

engine::Sequence UIRoot::GoToNextPage() {
    co_await engine::WaitSeconds{kChangePageDelay};
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        co_return;
    }
    const std::string past = manager->ActivePageName();
    const bool garage = manager->GetPage("GaragePage") != nullptr;
    if (!garage) {
        // The start page does not set the race up again as the garage would: the race is reset for it.
        if (engine::Object* race = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
            race->SendMessage("ResetEnvironment", engine::SendOptions::DontRequireReceiver);
        }
    }
    const std::string next = garage ? "GaragePage" : "StartPage";
    manager->GoToPage(next);
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged(next, past);
}

void UIRoot::Signal_OnRewardBarPlay(UIButton* /*button*/) { OnMissionPageAdvance(); }

void UIRoot::Signal_OnRewardBarSpin(UIButton* /*button*/) {
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("WheelPopup");
}

// ---- The level bar and the fly-ins --------------------------------------------------------------------------

UILevelBar* UIRoot::LevelBar() const {
    engine::Object* bar = UIExperienceBar.Get();
    return bar != nullptr ? bar->GetComponent<UILevelBar>() : nullptr;
}

UIExpAnimation* UIRoot::ExpAnimation() const { return GetObject().GetComponent<UIExpAnimation>(); }

void UIRoot::PauseExperienceBarAnimation(bool pause) {
    if (UIExpAnimation* flyIns = ExpAnimation()) {
        pause ? flyIns->PauseAnimations() : flyIns->ResumeAnimations();
    }
    if (UILevelBar* bar = LevelBar()) {
        pause ? bar->PauseExperienceLevelAnimation() : bar->ResumeExperienceLevelAnimation();
    }
}

void UIRoot::UpdateExperienceBarAnimated(float delay, std::int32_t experienceGained, float speed) {
    // The run's experience counts as many times as the race controller's multiplier says.
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const std::int32_t expMultiplier = gameplay != nullptr ? gameplay->ExperienceMultiplier() : 1;
    if (UILevelBar* bar = LevelBar()) {
        bar->UpdateExperienceBarAnimated(delay, experienceGained * expMultiplier, speed);
    }
}

void UIRoot::UpdateExperienceBarImmediatly(std::int32_t experienceGained) {
    if (UILevelBar* bar = LevelBar()) {
        bar->UpdateExperienceBarImmediatly(experienceGained);
    }
}

void UIRoot::StopExperienceLevelAnimation() {
    if (UILevelBar* bar = LevelBar()) {
        bar->StopExperienceLevelAnimation();
    }
}

void UIRoot::SetExperienceBarValue(std::int32_t experience) {
    if (UILevelBar* bar = LevelBar()) {
        bar->SetExperienceBarValue(experience);
    }
}

void UIRoot::UpdateAvatarPicture() {
    if (UILevelBar* bar = LevelBar()) {
        bar->UpdateAvatarPicture();
    }
}

float UIRoot::LevelBarProgress() const {
    const UILevelBar* bar = LevelBar();
    return bar != nullptr ? bar->GetLevelBarProgress() : 0.0f;
}

// ---- The run ------------------------------------------------------------------------------------------------

void UIRoot::OnReadyEnded() {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Go);
    }
    faces::Face<faces::IUIManager>::Get().PlayTextFlyer("SimpleFlyer", {}, Translated("go"), &GetObject(), "OnGoEnded");
}

void UIRoot::OnGoEnded() {
    engine::World& world = GetObject().GetWorld();
    if (engine::Object* car = world.FindWithTag("Player")) {
        car->SendMessage("RaceStarted", engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->GetObject().SendMessage("RaceStarted");
    }
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlaySpeech(KorvaneSounds::Speech::Initial);
    }
}

void UIRoot::OnCheckpointEnter() {
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay == nullptr) {
        return;
    }
    if (UIManager* manager = UIManager::Get()) {
        if (UIPage* page = manager->GetPage(manager->ActivePageName())) {
            if (UIIngamePage* ingame = page->GetObject().GetComponent<UIIngamePage>()) {
                ingame->StartProgressBarAnimation();
            }
        }
    }
    if (auto* shared = GetObject().GetComponent<UISharedData>()) {
        shared->IncCheckpointDistance();
    }
    engine::Object& controller = gameplay->GetObject();
    controller.SendMessage("OnChangeVehicleSpawnData", engine::SendOptions::DontRequireReceiver);
    controller.SendMessage("OnUpdateGameplayTime", false);
    if (engine::Object* car = gameplay->PlayerObject()) {
        car->SendMessage("OnCheckpointEnter", engine::SendOptions::DontRequireReceiver);
    }
    const std::string text = Translated("checkpoint") + " " + std::to_string(gameplay->CheckpointCounter() - 1) +
                             " " + Translated("reached");
    faces::Face<faces::IUIManager>::Get().PlayTextFlyer("SimpleFlyer", {}, text, &GetObject(), "OnCheckpointEnded");
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlaySpeech(KorvaneSounds::Speech::Checkpoint);
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        using MissionType = KorvaneSingleRunMissions::MissionType;
        level->Broadcast("OnGenericMissionEvent", MissionType::CheckpointPassed);
        if (gameplay->PlayerKinematics().TurboOn()) {
            level->Broadcast("OnGenericMissionEvent", MissionType::CheckpointPassedInTurbo);
        }
    }
    SendToInterfaceSounds("PlayCheckpointSound");
    SendToInterfaceSounds("StopEndingTimeSound");
}

void UIRoot::OnCheckpointEnded() {
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const float seconds = gameplay != nullptr ? gameplay->GameplayTimeForCheckpoint() : 0.0f;
    // The general number format: whole values without decimals.
    std::ostringstream number;
    number << seconds;
    faces::Face<faces::IUIManager>::Get().PlayTextFlyer("SimpleFlyer", {}, Translated("time_extended") + " " + number.str(),
                                                         nullptr, "");
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayMetersOk();
    }
}

void UIRoot::LaunchTimeOutFlyer() {
    faces::Face<faces::IUIManager>::Get().PlayTextFlyer("SimpleFlyer", {}, Translated("timeout"), &GetObject(),
                                                         "OnTimeOutFlyerEnded");
}

void UIRoot::OnTimeOutFlyerEnded() { GoToRewardSequence(); }

void UIRoot::GoToRewardSequence() {
    StopSequence("DelaySequence");
    StartSequence(TimeOutSequence(), "DelaySequence");
}

void UIRoot::StopGoingRewardIfNecessary() { StopSequence("DelaySequence"); }

engine::Sequence UIRoot::TimeOutSequence() {
    co_await engine::WaitSeconds{kTimeOutDelay};
    engine::World& world = GetObject().GetWorld();
    if (engine::Object* camera = world.FindWithTag("MainCamera")) {
        camera->SendMessage("OnFinalCameraEvent", engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->GetObject().SendMessage("OnEndSession", engine::SendOptions::DontRequireReceiver);
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->PushPopup("SaveMePopup", true);
    }
}

void UIRoot::OnChangePlayerCar() {
    // The root's displays of the car (the in-race page's) find the car again by its tag when they need it.
}

void UIRoot::QuitFromGame() {
    if (UIManager* manager = UIManager::Get()) {
        manager->RemovePopupFromStack("PausePopup");
    }
    // The run's flyers go without calling back (a time-out flyer would start the way to the continue offer).
    if (UIManager* manager = UIManager::Get()) {
        if (auto* flyers = manager->GetObject().GetComponent<UIManagerFace>()) {
            flyers->StopTextFlyers("SimpleFlyer");
        }
    }
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay != nullptr) {
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Offgame);
    }
    StopGoingRewardIfNecessary();
    // The garage comes with the menus; until then the run's menus begin at the start page.
    if (UIManager* manager = UIManager::Get()) {
        manager->GoToPage("StartPage");
    }
    if (gameplay != nullptr) {
        gameplay->GetObject().SendMessage("ResetEnvironment", engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        check->OnGameplayFinished();
    }
}

void UIRoot::RestartFromGame() {
    StopGoingRewardIfNecessary();
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
    QuitFromGame();
    // The start page's Play loads the location again and starts the run in it.
    if (engine::Object* start = GetObject().GetWorld().Find("StartPage")) {
        if (UIStartPage* page = start->GetComponent<UIStartPage>()) {
            page->Play();
        }
    }
}
