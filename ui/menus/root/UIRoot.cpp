#include "ui/menus/root/UIRoot.h"
#include "ui/menus/root/UIPageMarks.h"
#include "ui/menus/root/UIStartPage.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UIExpAnimation.h"
#include "ui/race/UIIngamePage.h"
#include "ui/race/UILevelBar.h"
#include "ui/race/UIRewardPage.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/level/LevelRoot.h"
#include "race/gameplay/UISharedData.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIManagerFace.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "core/StringUtils.h"
#include "core/TimeManager.h"
#include "core/Truncation.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneFBLoginPopupManager.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IVlSocialApiManager.h"

#include "engine/render/Camera.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace {

// The run's text flyers, played by the UI manager's object; nothing plays without the UI manager.
void PlayTextFlyer(std::string_view flyerName, engine::Vector3 localPosition, std::string_view text,
                   engine::Object* endTarget, std::string_view endMethod) {
    if (UIManager* manager = UIManager::Get()) {
        if (auto* flyers = manager->GetObject().GetComponent<UIManagerFace>()) {
            flyers->PlayTextFlyer(flyerName, localPosition, text, endTarget, endMethod);
        }
    }
}

std::string Translated(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}

// The same without a copy, for texts composed at the run's events: valid until the translations are read again.
std::string_view LocaleText(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->LocaleText(key) : key;
}

// A number as the general format writes it (whole values without decimals, six significant digits).
class Number {
public:
    explicit Number(std::int64_t value) : end(std::to_chars(buffer, buffer + sizeof buffer, value).ptr) {}
    explicit Number(float value) {
        const int n = std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
        end = buffer + std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1);
    }
    [[nodiscard]] std::string_view View() const { return {buffer, static_cast<std::size_t>(end - buffer)}; }

private:
    char buffer[32];
    char* end = buffer;
};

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
    flyerText.reserve(128);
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

void UIRoot::ShowButtonsBar(bool visible) {
    engine::Object* bar = GetObject().Find("ButtonsBar");
    if (bar == nullptr) {
        return;
    }
    bar->SetActive(visible);
    if (visible) {
        bar->SendMessage("OnShowButtonsBar", engine::SendOptions::DontRequireReceiver);
    }
}

void UIRoot::ShowTopLeftObjects(bool homeVisible, bool barVisible) {
    SetActiveAt("TopLeftObjects/btHome", homeVisible);
    SetActiveAt("TopLeftObjects/LevelBar", barVisible);
}

void UIRoot::ShowArrowsButtons(bool visible) { SetActiveAt("ArrowsButtons", visible); }

void UIRoot::ShowCommonPageElements(bool currencies, bool homeButton, bool levelBar, bool buttonsBar, bool arrows) {
    ShowCurrenciesItem(currencies);
    ShowTopLeftObjects(homeButton, levelBar);
    ShowButtonsBar(buttonsBar);
    ShowArrowsButtons(arrows);
}

void UIRoot::ShowPagesMarks(bool visible, std::int32_t pages, std::int32_t currentPage) {
    engine::Object* marks = GetObject().Find("PagesMarks");
    if (marks == nullptr) {
        return;
    }
    marks->SetActive(visible);
    if (visible) {
        if (UIPageMarks* dots = marks->GetComponent<UIPageMarks>()) {
            dots->ShowMarks(pages, currentPage);
        }
    }
}

UIButton* UIRoot::HomeButton() {
    if (m_pHomeButton.Get() == nullptr) {
        if (engine::Object* home = GetObject().Find("TopLeftObjects/btHome")) {
            if (UIButton* button = home->GetComponent<UIButton>()) {
                m_pHomeButton = button->HandleAs<UIButton>();
            }
        }
    }
    return m_pHomeButton.Get();
}

void UIRoot::ShowHudPage(bool visible) { SetActiveAt("IngamePage", visible); }

void UIRoot::ShowOffgameBG(bool visible) { SetActiveAt("OffgameBG/BgCentral/bg", visible); }

void UIRoot::ActivateBackground(bool visible) { SetActiveAt("OffgameBG/BgCentral", visible); }

void UIRoot::ShowStartPageBG(bool visible) { SetActiveAt("OffgameBG/BGStartPage", visible); }

void UIRoot::ShowPageBorders(bool visible) {
    SetActiveAt("OffgameBG/BgDown", visible);
    SetActiveAt("OffgameBG/BGup", visible);
}

void UIRoot::ShowUpperPageBorders(bool visible) { SetActiveAt("OffgameBG/BGup", visible); }

void UIRoot::ShowBottomPageBorders(bool visible) { SetActiveAt("OffgameBG/BgDown", visible); }

void UIRoot::ShowMainLogo(bool visible) { SetActiveAt("StartPage/Logo/krv_logo_main", visible); }

void UIRoot::ShowRewardBarLeftButtons(bool visible) { SetActiveAt("RewarBottomBar/BottomLeftAnchor", visible); }

void UIRoot::RefreshSpinWheelButton() {
    engine::Object* bar = GetObject().Find("ButtonsBar");
    if (bar != nullptr && bar->ActiveInHierarchy()) {
        bar->SendMessage("RefreshSpinWheelButton", engine::SendOptions::DontRequireReceiver);
    }
}

void UIRoot::MoveHomeButton(std::int32_t animationType) {
    engine::Object* home = GetObject().Find("TopLeftObjects/btHome");
    if (home != nullptr && home->ActiveInHierarchy()) {
        home->SendMessage("StartEnterExitAnimation",
                          static_cast<UIEnterExitAnimations::AnimationType>(animationType),
                          engine::SendOptions::DontRequireReceiver);
    }
}

void UIRoot::ShowWarningPopup(gamedata::ShopPopupTypes /*missing*/) {}

void UIRoot::ShowDailyBonusPopup() {
    const UIManager* manager = UIManager::Get();
    const bool onStart = manager != nullptr && manager->ActivePageName() == "StartPage";
    StartSequence(ShowDelayedDailyBonusPopup(onStart ? kDailyBonusDelayOnStart : 0.0f), "ShowDelayedDailyBonusPopup");
}

engine::Sequence UIRoot::ShowDelayedDailyBonusPopup(float seconds) {
    co_await engine::WaitSeconds{seconds};  // no earlier than the next frame
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->checkForDailyBonusAfterPause = false;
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
    UIManager* manager = UIManager::Get();
    if (manager != nullptr && manager->ActivePageName() == "RewardPage") {
        if (auto* results = manager->ActivePage()->GetObject().GetComponent<UIRewardPage>()) {
            results->StopAllAnimations();
        }
    }
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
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
    if (KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance()) {
        login->justEnteredInGarage = true;
    }
    // The results' parts leave first, then the page-change delay.
    while (UIEnterExitAnimations::ExitsRunning()) {
        co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{kChangePageDelay};
    UIManager* manager = UIManager::Get();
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
    PlayTextFlyer("SimpleFlyer", {}, Translated("go"), &GetObject(), "OnGoEnded");
}

void UIRoot::OnGoEnded() {
    engine::World& world = GetObject().GetWorld();
    if (engine::Object* car = world.FindWithTag("Player")) {
        car->SendMessage("RaceStarted", engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->GetObject().SendMessage("RaceStarted", engine::SendOptions::DontRequireReceiver);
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
    if (UISharedData* shared = UISharedData::Instance()) {
        shared->IncCheckpointDistance();
    }
    engine::Object& controller = gameplay->GetObject();
    controller.SendMessage("OnChangeVehicleSpawnData", engine::SendOptions::DontRequireReceiver);
    controller.SendMessage("OnUpdateGameplayTime", false);
    if (engine::Object* car = gameplay->PlayerObject()) {
        car->SendMessage("OnCheckpointEnter", engine::SendOptions::DontRequireReceiver);
    }
    flyerText.assign(LocaleText("checkpoint"));
    flyerText.append(" ").append(Number(static_cast<std::int64_t>(gameplay->CheckpointCounter()) - 1).View());
    flyerText.append(" ").append(LocaleText("reached"));
    PlayTextFlyer("SimpleFlyer", {}, flyerText, &GetObject(), "OnCheckpointEnded");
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
    flyerText.assign(LocaleText("time_extended")).append(" ").append(Number(seconds).View());
    PlayTextFlyer("SimpleFlyer", {}, flyerText, nullptr, "");
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayMetersOk();
    }
}

void UIRoot::LaunchTimeOutFlyer() {
    PlayTextFlyer("SimpleFlyer", {}, Translated("timeout"), &GetObject(), "OnTimeOutEnded");
}

void UIRoot::OnTimeOutEnded() { GoToRewardSequence(); }

void UIRoot::GoToRewardSequence() {
    StopSequence("DelaySequence");
    StartSequence(TimeOutSequence(), "DelaySequence");
}

void UIRoot::StopGoingRewardIfNecessary() { StopSequence("DelaySequence"); }

engine::Sequence UIRoot::TimeOutSequence() {
    co_await engine::WaitSeconds{kTimeOutDelay};
    if (const KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        if (engine::Camera* camera = gameplay->MainCamera()) {
            camera->GetObject().SendMessage("OnFinalCameraEvent", engine::SendOptions::DontRequireReceiver);
        }
    }
    if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
        missions->GetObject().SendMessage("OnEndSession", engine::SendOptions::DontRequireReceiver);
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->PushPopup("SaveMePopup", true);
    }
}

void UIRoot::OnChangePlayerCar() {
    // The root's displays of the car (the in-race page's) find the car again by its tag when they need it.
}

void UIRoot::StopTutorialIfActive() {
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (tutorial != nullptr && tutorial->TutorialActive()) {
        tutorial->StopTutorial();
    }
}

void UIRoot::QuitFromGame() {
    UIManager* manager = UIManager::Get();
    if (manager != nullptr) {
        manager->PopPopup();  // the pause popup
    }
    StopTutorialIfActive();
    // The run's flyers go without calling back (a time-out flyer would start the way to the continue offer).
    if (manager != nullptr) {
        if (auto* flyers = manager->GetObject().GetComponent<UIManagerFace>()) {
            flyers->StopTextFlyers("SimpleFlyer");
        }
    }
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay != nullptr) {
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Offgame);
    }
    StopGoingRewardIfNecessary();
    // Back to the garage; until the menus bring one, the run's menus begin at the start page.
    if (manager != nullptr) {
        const bool garage = manager->GetPage("GaragePage") != nullptr;
        if (KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance(); login != nullptr && garage) {
            login->justEnteredInGarage = true;  // also on the way there from a restart without fuel
        }
        const std::string next = garage ? "GaragePage" : "StartPage";
        manager->GoToPage(next);
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged(next, "InGamePage");
    }
    if (gameplay != nullptr) {
        gameplay->GetObject().SendMessage("ResetEnvironment", engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        check->OnGameplayFinished();
    }
}

void UIRoot::RestartFromGame() {
    const KorvaneFuelManager* fuel = KorvaneFuelManager::Instance();
    const bool freeze = fuel != nullptr && fuel->IsFuelFreezeActive();
    if (fuel != nullptr && fuel->Fuel() <= 0 && !freeze) {
        // Without fuel a restart is a quit to the menus, where the fuel popups offer more.
        StopGoingRewardIfNecessary();
        StopTutorialIfActive();
        QuitFromGame();
        const KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
        if (dailyBonus == nullptr || !dailyBonus->ShowFirstTimeMissionPopup()) {
            const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
            const bool gift = PlayerPersistentData::Instance().FirstTimeFuelFinished() && data != nullptr &&
                              data->GetFirstFuelGiftEnabled();
            faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup(gift ? "FuelGiftPopup" : "FuelRefillPopup");
        }
        return;
    }
    StopGoingRewardIfNecessary();
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->PopPopup();  // the pause popup
    }
    StopTutorialIfActive();
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        const UISharedData* shared = UISharedData::Instance();
        const std::int32_t location = shared != nullptr ? shared->LastGarageLocationIndex() : 0;
        faces::Face<faces::IVlSocialApiManager>::Get().GetScoresForIngame(
            faces::Face<faces::IKorvaneVlSocialApiData>::Get().GetLeaderboardId(location));
        check->OnGameplayRestart();
    }
    // The garage restarts the run once the menus bring it; until then the run ends and the start page's Play
    // loads the location again and starts the run in it (which starts the opponents' wait again).
    QuitFromGame();
    if (engine::Object* start = GetObject().GetWorld().Find("StartPage")) {
        if (UIStartPage* page = start->GetComponent<UIStartPage>()) {
            page->Play();
        }
    }
}

void UIRoot::ShowAreYouSurePopup(AreYouSureType type, engine::Object* /*target*/) {
    const bool restart = type == AreYouSureType::Restart;
    const std::string question = Translated(restart ? "web_restart_game" : "quit_confirm");
    const char* handler = restart ? "Signal_OnRestart" : "Signal_OnExit";
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    manager->PushPopup("AreYouSurePopup", true);
    UIPopup* front = manager->FrontPopup();
    if (front == nullptr || front->GetObject().Name() != "AreYouSurePopup") {
        return;
    }
    engine::Object& popup = front->GetObject();
    engine::Object* ok = popup.Find("content/OkButton");
    if (ok != nullptr) {
        Write(*ok, "TextField", Translated("yes"));
    }
    Write(popup, "content/CancelButton/TextField", Translated("no"));
    Write(popup, "content/popupTextField", question);
    if (UIButton* button = ok != nullptr ? ok->GetComponent<UIButton>() : nullptr) {
        button->onReleaseEvent.RemoveTarget(GetObject());
        button->onReleaseEvent.AddTarget(GetObject(), handler);
    }
}

void UIRoot::EndRunFromConfirmation() {
    if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
        missions->GetObject().SendMessage("OnEndSession", engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
        tutorial->StopRallenty();
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->PopPopup();
    }
}

void UIRoot::Signal_OnRestart(UIButton* /*button*/) {
    EndRunFromConfirmation();
    RestartFromGame();
}

void UIRoot::Signal_OnExit(UIButton* /*button*/) {
    EndRunFromConfirmation();
    QuitFromGame();
}

void UIRoot::OpenHelpPopup() {
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    if (TimeManager::Master().IsPaused()) {
        // Over the pause popup: pushed at once, in place, and the game stays paused.
        manager->PushPopup("HelpPopup", true);
        if (UIPopup* front = manager->FrontPopup(); front != nullptr && front->GetObject().Name() == "HelpPopup") {
            if (engine::Object* content = front->GetObject().Find("content")) {
                content->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
            }
        }
    } else {
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("HelpPopup");
    }
    UIPopup* front = manager->FrontPopup();
    if (front == nullptr || front->GetObject().Name() != "HelpPopup") {
        return;
    }
    static constexpr std::pair<const char*, const char*> kTexts[] = {
        {"content/moveTitle", "web_help_directions"},       {"content/collectTitle", "web_help_collectbolts"},
        {"content/collectText", "web_help_bolttext"},       {"content/slipstreamTitle", "web_help_slipstream"},
        {"content/trucksTitle", "web_help_trucks"},         {"content/slipstreamDesc", "web_help_slipstreamtext"},
        {"content/trucksDesc", "web_help_truckstext"},      {"content/OkButton/tfTextField", "web_help_back"},
    };
    for (const auto& [path, key] : kTexts) {
        Write(front->GetObject(), path, Translated(key));
    }
}
