/*
 * Holds the interface elements that the pages share and carries the run's events to the screens.
 * Pages call the Show methods, which switch children on and off by path; flyers and buttons call
 * back by message name, so one step of a run starts the next, as from the go text to the race or
 * from the time-out to the continue offer. Changes that must wait for animations run as named
 * sequences, which read the managers again after waiting. Buttons, lights and the car are held by
 * handle, looked up when empty, and most lookups that fail are passed over.
 */
#include "ui/menus/root/UIRoot.h"
#include "ui/menus/root/UIButtonsBar.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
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

#include "race/objects/BounceBehaviour.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneAchievements.h"
#include "data/UnlockingManager.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IUICurrencyBarItem.h"
#include "faces/IUIGaragePage.h"
#include "faces/UICurrencyPopupTypes.h"
#include "ui/framework/UIFlyer.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// The run's text flyers, played by the UI manager's object; nothing plays without the UI manager.
void PlayTextFlyer(std::string_view flyerName, engine::Vector3 localPosition, std::string_view text,
                   engine::Object* endTarget, std::string_view endMethod) {
    if (UIManager* manager = UIManager::Get()) {
        if (auto* flyers = manager->GetObject().GetComponent<UIManagerFace>()) {
            // endMethod is the message endTarget gets when the text is over, which is how the
            // run's steps are chained; a null target with an empty name ends the chain.
            flyers->PlayTextFlyer(flyerName, localPosition, text, endTarget, endMethod);
        }
    }
}

// Without the data loader the key itself is returned, so a text is still shown and Start can
// recognise an untranslated separator.
std::string Translated(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}

// The same without a copy, for texts composed at the run's events: valid until the translations are read again.
std::string_view LocaleText(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    // Without the loader the view is the caller's own key, so the key's characters must live as
    // long as the result is used. The callers pass literals.
    return data != nullptr ? data->LocaleText(key) : key;
}

// A number as the general format writes it (whole values without decimals, six significant digits).
class Number {
public:
    // A signed 64-bit number takes at most 20 characters with its sign, so the 32-byte buffer is
    // enough and to_chars cannot run out of room.
    explicit Number(std::int64_t value) : end(std::to_chars(buffer, buffer + sizeof buffer, value).ptr) {}
    explicit Number(float value) {
        // With "%g", 30.0 becomes "30" and 12.5 stays "12.5".
        const int n = std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
        // snprintf returns a negative number on failure and the full wanted length when the text
        // was cut. The clamp makes the first an empty text and holds the second to 31 characters,
        // which leaves out the terminator.
        end = buffer + std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1);
    }
    [[nodiscard]] std::string_view View() const { return {buffer, static_cast<std::size_t>(end - buffer)}; }

private:
    char buffer[32];
    // Points into this object's own buffer, so View's result lives no longer than the Number. The
    // callers append it within the expression that creates it.
    char* end = buffer;
};

void SendToInterfaceSounds(std::string_view message) {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->GetObject().SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

// A missing object or label is skipped without a word, so a scene may lack an element. The text is
// a plain member, so each change is followed by ApplyParameters to bring it to the label.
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
    // Lets code that knows only the interface reach the root; OnDestroy takes the two
    // registrations back in the opposite order.
    faces::Face<faces::IUIRoot>::Register(this);
    // The checkpoint texts are built in this one string, so those that fit its capacity need no
    // allocation during the run.
    flyerText.reserve(128);
    engine::World& world = GetObject().GetWorld();
    // The root lives as long as the screens: under the UI manager's object, kept across scene loads.
    if (UIManager* manager = UIManager::Get(); manager != nullptr && GetObject().Parent() != &manager->GetObject()) {
        GetObject().SetParent(&manager->GetObject(), false);
        // Cleared after the move to the new parent, so that the root sits exactly on the UI
        // manager's object.
        GetObject().GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        GetObject().GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    }
    world.KeepAcrossLoads(GetObject());
    GetReferences();
    // A bar set in the scene wins; the search by path is for an empty handle. The two lights below
    // follow the same rule.
    if (UIExperienceBar.Get() == nullptr) {
        if (engine::Object* bar = GetObject().Find("TopLeftObjects/LevelBar")) {
            UIExperienceBar = bar->GetHandle();
        }
    }
    if (gameLight.Get() == nullptr) {
        if (engine::Object* light = world.FindWithTag("GameLight")) {
            gameLight = light->GetHandle();
        }
    }
    if (garageLight.Get() == nullptr) {
        if (engine::Object* light = world.FindWithTag("GarageLight")) {
            garageLight = light->GetHandle();
        }
    }    // Every shared element starts hidden; the pages show what they want.
    ShowCurrenciesItem(false);
    ShowButtonsBar(false);
    ShowTopLeftObjects(false, false);
    SetActiveAt("ArrowsButtons", false);
    ShowPagesMarks(false, 0, 0);
    ShowOffgameBG(false);
}

void UIRoot::Start() {
    // A language without the key keeps the comma rather than grouping digits with the key's name.
    const std::string translated = Translated("num_separator");
    separator = translated == "num_separator" ? "," : translated;
}

// Fills only the handles that are empty or whose object is gone, so calling it again keeps what is
// still valid.
void UIRoot::GetReferences() {
    engine::World& world = GetObject().GetWorld();
    if (gameplayManager.Get() == nullptr) {
        if (engine::Object* managers = world.FindWithTag("GameplayManagers")) {
            if (KorvaneGameplay* gameplay = managers->GetComponent<KorvaneGameplay>()) {
                gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
            }
        }
    }
    if (interfaceSounds.Get() == nullptr) {
        if (engine::Object* sounds = world.FindWithTag("Sounds")) {
            if (KorvaneInterfaceSounds* component = sounds->GetComponent<KorvaneInterfaceSounds>()) {
                interfaceSounds = component->HandleAs<KorvaneInterfaceSounds>();
            }
        }
    }
    if (player.Get() == nullptr) {
        if (engine::Object* car = world.FindWithTag("Player")) {
            player = car->GetHandle();
        }
    }
}

void UIRoot::OnDestroy() {
    faces::Face<faces::IUIRoot>::Unregister(this);
    Manager<UIRoot>::OnDestroy();
}

// Groups with the separator that Start reads from the translations; numbers written before that,
// as by Awake, use the member's initial value.
std::string UIRoot::FormatTextNumber(std::int32_t value) const {
    return XOL::Core::StringUtils::FormatGroupSeparator(value, separator);
}

// Paths are resolved from the root's object at each call. A path that leads nowhere does nothing,
// so the Show methods may be called in a scene that lacks the element.
void UIRoot::SetActiveAt(std::string_view path, bool active) {
    if (engine::Object* object = GetObject().Find(path)) {
        object->SetActive(active);
    }
}

// ---- Shared elements ----------------------------------------------------------------------------------------

void UIRoot::UpdateCurrenciesItem() {
    engine::Object& root = GetObject();
    const PlayerPersistentData& record = PlayerPersistentData::Instance();
    // The formatter takes a 32-bit integer, so the coins are converted first; the diamonds are
    // passed as they are.
    Write(root, "CurrencyBar/CoinsItem/ValueTextField", FormatTextNumber(XOL::Core::Truncation::ToInt32(record.Coins())));
    Write(root, "CurrencyBar/DiamondsItem/ValueTextField", FormatTextNumber(record.Diamonds()));
    // Written as current over maximum, for example "3/10"; without a fuel manager the old text
    // stays.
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
            // Sent after the activation, so the bar's components get it when the bar has already
            // been switched on.
            bar->SendMessage("OnShowBar", engine::SendOptions::DontRequireReceiver);
        }
    }
    // Runs when the bar is hidden too, so its texts are already up to date when it is shown again.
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
    // Hiding leaves the dots as they are and ignores both numbers, so Awake can pass zeros;
    // showing rebuilds the row for the given pages.
    marks->SetActive(visible);
    if (visible) {
        if (UIPageMarks* dots = marks->GetComponent<UIPageMarks>()) {
            dots->ShowMarks(pages, currentPage);
        }
    }
}

UIButton* UIRoot::HomeButton() {
    // Looked up on first use and again once the handle has gone empty. A failed search is not
    // remembered, so a button that appears later is still found.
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

// "bg" lies under "BgCentral", so it can be seen only while ActivateBackground has the parent
// switched on.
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
    // A hidden bar is not told to refresh itself.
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


void UIRoot::ShowDailyBonusPopup() {
    const UIManager* manager = UIManager::Get();
    const bool onStart = manager != nullptr && manager->ActivePageName() == "StartPage";
    // The delay applies on the start page alone; on other pages the sequence is started with 0
    // seconds.
    StartSequence(ShowDelayedDailyBonusPopup(onStart ? kDailyBonusDelayOnStart : 0.0f), "ShowDelayedDailyBonusPopup");
}

engine::Sequence UIRoot::ShowDelayedDailyBonusPopup(float seconds) {
    co_await engine::WaitSeconds{seconds};  // no earlier than the next frame
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        // Cleared even when there turns out to be no daily bonus manager, so the check is not left
        // pending.
        gameplay->checkForDailyBonusAfterPause = false;
    }
    KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
    if (dailyBonus == nullptr) {
        co_return;
    }
    faces::IKorvaneUITransitionManager& transitions = faces::Face<faces::IKorvaneUITransitionManager>::Get();
    // At most one popup opens, the daily bonus before the sequence. Its flag is cleared before the
    // opening, so the same request is not answered twice.
    if (dailyBonus->DailyPopupHasToShow()) {
        dailyBonus->SetDailyPopupHasToShow(false);
        transitions.OpenPopup("DailyBonusPopup");
    } else if (dailyBonus->DailyBonusSequencePopupHasToShow()) {
        dailyBonus->SetDailyBonusSequencePopupHasToShow(false);
        transitions.OpenPopup("DailyBonusSequencePopup");
    }
    // Both requests are dropped here, so a sequence popup that was due together with the daily
    // bonus does not follow later on its own.
    dailyBonus->SetDailyPopupHasToShow(false);
    dailyBonus->SetDailyBonusSequencePopupHasToShow(false);
}

void UIRoot::ShowRewardBar(bool visible, bool tipsVisible) {
    engine::Object& root = GetObject();
    SetActiveAt("RewarBottomBar", visible);
    static constexpr int kTips = 12;
    // Range is given 13 as its end, so that the keys run from "tips_tip1" to "tips_tip12". The tip
    // is drawn at each call, even when it is then hidden.
    Write(root, "RewarBottomBar/BottomCenterAnchor/BestLabelTextField",
          Translated("tips_tip" + std::to_string(tips.Range(1, kTips + 1))));
    SetActiveAt("RewarBottomBar/BottomCenterAnchor/BestLabelTextField", tipsVisible);
    Write(root, "RewarBottomBar/BottomLeftAnchor/HallButton/text", Translated("garage"));
    Write(root, "RewarBottomBar/BottomLeftAnchor/SpinWheelButton/text", Translated("spin"));
    Write(root, "RewarBottomBar/BottomRightAnchor/PlayButton/TextField", Translated("btPlay"));
    Write(root, "RewarBottomBar/BottomLeftAnchor/btRankings/tfLabel", Translated("ranking"));
    UpdateSpinWheelButton();
    if (engine::Object* spin = root.Find("RewarBottomBar/BottomLeftAnchor/SpinWheelButton")) {
        // The bar may be shown many times; the setup removes an earlier bounce before adding one,
        // so they do not pile up.
        SetupWheelButtonBounce(*spin);
    }
}

void UIRoot::ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback) {
    // Kept as well as answered at once; an empty function is accepted and simply not called.
    successCallbackBackup = callback;
    // No social network exists here: the request's answer is "not logged in", at once.
    if (callback) {
        callback(false);
    }
}

void UIRoot::ShowFBLogin(UIButton* /*button*/) {
    ShowLoadingPopup();
    // The desktop's log-in fails at once, which is the failure path: the loading popup goes again.
    HideLoadingPopup();
}

void UIRoot::ShowLoadingPopup() {
    UIManager* manager = UIManager::Get();
    // One loading popup serves all requests. They are not counted, so the first HideLoadingPopup
    // takes it away for everyone who asked for it.
    if (manager == nullptr || manager->IsPopupInStack("LoadingPopup")) {
        return;
    }
    manager->PushPopup("LoadingPopup", true);
    // The message goes to the front popup, so the name is checked first: if the push did not bring
    // the loading popup to the front, another popup's text would be touched.
    if (UIPopup* front = manager->FrontPopup(); front != nullptr && front->GetObject().Name() == "LoadingPopup") {
        // The loading popup's own text is cleared by its message; without its component nothing changes.
        front->GetObject().SendMessage("SetText", std::string(), engine::SendOptions::DontRequireReceiver);
    }
}

void UIRoot::HideLoadingPopup() {
    if (UIManager* manager = UIManager::Get(); manager != nullptr && manager->IsPopupInStack("LoadingPopup")) {
        // Removed by name rather than popped, because another popup may have come to the front
        // since.
        manager->RemovePopupFromStack("LoadingPopup");
    }
}

// ---- Leaving the results page ---------------------------------------------------------------------------------

void UIRoot::OnMissionPageAdvance() {
    // What still moves or counts on the results page is stopped before the change: the fly-ins,
    // the page's own animations and the level bar. The page change itself is decided at the end,
    // by whether a popup is in front.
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
    // A popup in front holds the change back: the wish is kept in advanceToNextPage until
    // AdvanceToNextPage is called, which clears it. The same happens when there is no UI manager.
    if (manager != nullptr && manager->FrontPopup() == nullptr) {
        AdvanceToNextPage();
    } else {
        advanceToNextPage = true;
    }
}

void UIRoot::AdvanceToNextPage() {
    advanceToNextPage = false;
    // The check only reads the saved mark. It stays true until ShowSpecialVehicleUnlockedPopup
    // sets that mark, so until then each advance leads to the trucks page.
    if (CheckForSpecialVehicleUnlockedPopup()) {
        GoToSpecialVehiclesPage();
    } else {
        GoToGarage();
    }
}

void UIRoot::GoToGarage() {
    if (KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance()) {
        // Set at the request, before the sequence starts its wait, so it already holds when the
        // garage is entered. The trucks and missions routes do the same.
        login->justEnteredInGarage = true;
    }
    StartSequence(ChangePageAfterRun("RewardPage", "GaragePage", true), "GoToGarage");
}

void UIRoot::GoToSpecialVehiclesPage() {
    if (KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance()) {
        login->justEnteredInGarage = true;
    }
    lastPageShown = "GaragePage";  // the trucks page's home button leads to the garage
    StartSequence(ChangePageAfterRun("RewardPage", "TrucksPage", true), "GoToSpecialVehiclesPage");
}

void UIRoot::GoToMissionPage() {
    if (KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance()) {
        login->justEnteredInGarage = true;
    }
    StartSequence(ChangePageAfterRun("RewardPage", "MissionsPage", true), "GoToMissionPage");
}

void UIRoot::SkipMissionsPage() {
    // Goes back to the results without the extra pause that the other routes ask for with true.
    StartSequence(ChangePageAfterRun("MissionsPage", "RewardPage", false), "SkipMissionsPage");
}

// The names are taken by value because the sequence outlives the call that starts it; references
// to the callers' temporary strings would dangle after the first wait. It announces the exit,
// waits for the animations, switches the page and announces the change.
engine::Sequence UIRoot::ChangePageAfterRun(std::string current, std::string next, bool delay) {
    UIManager* manager = UIManager::Get();
    if (manager != nullptr && manager->GetPage(next) == nullptr && next != "StartPage") {
        // Pages the menus have not brought yet: the run's menus begin at the start page, which does not set
        // the race up again as the garage would, so the race is reset for it.
        static bool logged = false;
        // The static flag keeps the notice to once per program run, whichever route comes here
        // first.
        if (!logged) {
            logged = true;
            engine::Log::Info("UIRoot", "no " + next + " in the scene; going to StartPage");
        }
        // Replaced before the exit is announced, so that both announcements and the switch name
        // the page that is really shown.
        next = "StartPage";
    }
    faces::IKorvaneUITransitionManager& transitions = faces::Face<faces::IKorvaneUITransitionManager>::Get();
    transitions.OnPageExiting(current, next);
    while (UIEnterExitAnimations::ExitsRunning()) {
        co_await engine::NextFrame{};
    }
    if (delay) {
        co_await engine::WaitSeconds{KorvaneUITransitionManager::changePageDelay};
    }
    // The manager may have gone during the wait, so the pointer from before is not used again.
    manager = UIManager::Get();
    if (manager == nullptr) {
        co_return;
    }
    // SkipMissionsPage passes "MissionsPage" as current, so its way back to the results does not
    // reset the race even if it ends at the start page.
    if (next == "StartPage" && current == "RewardPage") {
        if (engine::Object* race = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
            race->SendMessage("ResetEnvironment", engine::SendOptions::DontRequireReceiver);
        }
    }
    manager->GoToPage(next);
    // The face is asked again instead of using the reference taken before the waits, which may no
    // longer be the registered one.
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged(next, current);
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
        // The fly-ins and the level bar animate separately, so a pause has to reach both, or one
        // would run on without the other.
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
        // Example: 50 experience with a multiplier of 2 moves the bar by 100. Without a race
        // controller the factor is 1 and the gain counts as it is.
        bar->UpdateExperienceBarAnimated(delay, experienceGained * expMultiplier, speed);
    }
}

void UIRoot::UpdateExperienceBarImmediatly(std::int32_t experienceGained) {
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const std::int32_t expMultiplier = gameplay != nullptr ? gameplay->ExperienceMultiplier() : 1;
    if (UILevelBar* bar = LevelBar()) {
        bar->UpdateExperienceBarImmediatly(experienceGained * expMultiplier);
    }
}

void UIRoot::StopExperienceLevelAnimation() {
    if (UILevelBar* bar = LevelBar()) {
        bar->StopExperienceLevelAnimation();
    }
}

void UIRoot::SetExperienceBarValue(std::int32_t experience) {
    if (UILevelBar* bar = LevelBar()) {
        // Takes a value for the bar, not a gain from the run, so no multiplier is applied.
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
    // The race does not start here: it waits for OnGoEnded, which the flyer calls on this object
    // by name when the text is over.
    PlayTextFlyer("SimpleFlyer", {}, Translated("go"), &GetObject(), "OnGoEnded");
}

void UIRoot::OnGoEnded() {
    engine::World& world = GetObject().GetWorld();
    // The car hears of the start before the race controller does, and the opening speech comes
    // after both.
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
        // The progress bar belongs to the page of the run, so other active pages are passed over
        // by the component check.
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
    // Sent without DontRequireReceiver, unlike the messages around it: the race controller is
    // expected to answer this one.
    controller.SendMessage("OnUpdateGameplayTime", false);
    if (engine::Object* car = gameplay->PlayerObject()) {
        car->SendMessage("OnCheckpointEnter", engine::SendOptions::DontRequireReceiver);
    }
    flyerText.assign(LocaleText("checkpoint"));
    // The text names one less than the counter: a counter of 3 is shown as 2. The value is widened
    // to 64 bits before the subtraction.
    flyerText.append(" ").append(Number(static_cast<std::int64_t>(gameplay->CheckpointCounter()) - 1).View());
    flyerText.append(" ").append(LocaleText("reached"));
    // OnCheckpointEnded shows the added time once this text is over, so the two texts follow one
    // another instead of overlapping.
    PlayTextFlyer("SimpleFlyer", {}, flyerText, &GetObject(), "OnCheckpointEnded");
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlaySpeech(KorvaneSounds::Speech::Checkpoint);
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        using MissionType = KorvaneSingleRunMissions::MissionType;
        level->Broadcast("OnGenericMissionEvent", MissionType::CheckpointPassed);
        // A checkpoint passed in turbo counts for both kinds of mission: the second event comes on
        // top of the first, not in its place.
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
    // No target is given, so the checkpoint's chain of texts ends here.
    PlayTextFlyer("SimpleFlyer", {}, flyerText, nullptr, "");
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayMetersOk();
    }
}

void UIRoot::LaunchTimeOutFlyer() {
    // First link of the way out of a run: the text ends in OnTimeOutEnded, which starts the delay
    // after which the continue offer is pushed.
    PlayTextFlyer("SimpleFlyer", {}, Translated("timeout"), &GetObject(), "OnTimeOutEnded");
}

void UIRoot::OnTimeOutEnded() { GoToRewardSequence(); }

void UIRoot::GoToRewardSequence() {
    // A delay already running is stopped first, so two calls cannot push the offer twice. The name
    // is also what StopGoingRewardIfNecessary cancels by, so the two must stay the same.
    StopSequence("DelaySequence");
    StartSequence(TimeOutSequence(), "DelaySequence");
}

void UIRoot::StopGoingRewardIfNecessary() { StopSequence("DelaySequence"); }

engine::Sequence UIRoot::TimeOutSequence() {
    // Until this wait is over, a quit or a restart can still cancel the offer; after it the rest
    // runs through in one go.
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
    // Emptied first, so that with no car tagged "Player" the handle does not go on naming the old
    // one.
    player = {};
    if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
        player = car->GetHandle();
    }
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
        // The front popup is popped whatever it is, so a confirmation lying over the pause popup
        // must have gone already; EndRunFromConfirmation sees to that.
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
    // Comes after the flyers are stopped: a time-out text can no longer start the delay, and a
    // delay that had begun is ended here.
    StopGoingRewardIfNecessary();
    // Back to the garage; until the menus bring one, the run's menus begin at the start page.
    if (manager != nullptr) {
        const bool garage = manager->GetPage("GaragePage") != nullptr;
        if (KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance(); login != nullptr && garage) {
            login->justEnteredInGarage = true;  // also on the way there from a restart without fuel
        }
        const std::string next = garage ? "GaragePage" : "StartPage";
        // The page is switched at once: unlike ChangePageAfterRun, this way announces no exit and
        // waits for no animation.
        manager->GoToPage(next);
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged(next, "InGamePage");
    }
    if (gameplay != nullptr) {
        // Sent once the menu page is up and the controller has been put in its off-game state.
        gameplay->GetObject().SendMessage("ResetEnvironment", engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        check->OnGameplayFinished();
    }
}

void UIRoot::RestartFromGame() {
    const KorvaneFuelManager* fuel = KorvaneFuelManager::Instance();
    const bool freeze = fuel != nullptr && fuel->IsFuelFreezeActive();
    // An active fuel freeze lets the run restart on an empty tank, and so does the lack of a fuel
    // manager.
    if (fuel != nullptr && fuel->Fuel() <= 0 && !freeze) {
        // Without fuel a restart is a quit to the menus, where the fuel popups offer more.
        StopGoingRewardIfNecessary();
        StopTutorialIfActive();
        QuitFromGame();
        const KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
        // The fuel popup is held back while the first mission popup is due, so the two do not meet
        // on the way to the menus.
        if (dailyBonus == nullptr || !dailyBonus->ShowFirstTimeMissionPopup()) {
            const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
            // The gift takes both the record's first time out of fuel and the switch in the loaded
            // data; otherwise the ordinary refill is offered.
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
    // The answer is kept and judged further down, because the high-score check has to restart
    // whether or not a garage took the session.
    const bool restarted = faces::Face<faces::IUIGaragePage>::Get().RestartSession();
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        const UISharedData* shared = UISharedData::Instance();
        const std::int32_t location = shared != nullptr ? shared->LastGarageLocationIndex() : 0;
        // The scores of the run's location are asked for before the check is told of the restart.
        // Without shared data, location 0 is used.
        faces::Face<faces::IVlSocialApiManager>::Get().GetScoresForIngame(
            faces::Face<faces::IKorvaneVlSocialApiData>::Get().GetLeaderboardId(location));
        check->OnGameplayRestart();
    }
    if (restarted) {
        return;
    }
    // Without a garage the run ends and the start page's Play loads the location again and starts the run
    // in it (which starts the opponents' wait again).
    QuitFromGame();
    if (engine::Object* start = GetObject().GetWorld().Find("StartPage")) {
        if (UIStartPage* page = start->GetComponent<UIStartPage>()) {
            // Play comes after QuitFromGame, which has put the run away and brought up a menu
            // page.
            page->Play();
        }
    }
}

// The answers go to this root whichever target the caller passes; the type picks the question and
// the name of the handler. Both questions share one popup.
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
    // The texts and the handler below belong to this popup alone, so nothing is written unless the
    // push really brought it to the front.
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
        // An earlier question may have left its handler on the button. Example: restart asked and
        // cancelled, then exit asked: without the removal, OK would run Signal_OnRestart as well
        // as Signal_OnExit.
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
        // Takes away the confirmation itself, so that the pause popup is in front for the PopPopup
        // in QuitFromGame or RestartFromGame. Both signal handlers therefore call this method
        // first.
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
    // Read again because either route above may have changed the front popup; if the help is not
    // there yet, its texts are left alone.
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

// ---- Buttons and badges --------------------------------------------------------------------------------------

namespace {

// Returns the button from the handle while it lives and searches otherwise. With under set, the
// button may sit deeper inside the object, as in the currency items. Only a successful search is
// stored, so a failed one is tried again at the next call.
UIButton* CachedButton(engine::Handle<UIButton>& cache, engine::Object& root, std::string_view path, bool under) {
    if (UIButton* button = cache.Get()) {
        return button;
    }
    engine::Object* object = root.Find(path);
    if (object == nullptr) {
        return nullptr;
    }
    UIButton* button = under ? object->GetComponentInChildren<UIButton>(true) : object->GetComponent<UIButton>();
    if (button != nullptr) {
        cache = button->HandleAs<UIButton>();
    }
    return button;
}

void SetPlusButton(UIButton* button, bool enabled) {
    if (button == nullptr) {
        return;
    }
    button->SetState(enabled ? UIButton::StateType::Normal : UIButton::StateType::Disabled);
    if (engine::Object* icon = button->GetObject().Find("icon_more")) {
        if (auto* sprite = icon->GetComponent<engine::SpriteRenderer>()) {
            // The colour is set outright to white, at half opacity when disabled, so repeated
            // calls do not fade the icon further.
            sprite->SetColor({1.0f, 1.0f, 1.0f, enabled ? 1.0f : 0.5f});
        }
    }
}

}  // namespace

UIButton* UIRoot::FuelPlusButton() { return CachedButton(m_pFuelPlusButton, GetObject(), "CurrencyBar/FuelItem", true); }
UIButton* UIRoot::DiamondsPlusButton() {
    return CachedButton(m_pDiamondsPlusButton, GetObject(), "CurrencyBar/DiamondsItem", true);
}
UIButton* UIRoot::CoinPlusButton() { return CachedButton(m_pCoinPlusButton, GetObject(), "CurrencyBar/CoinsItem", true); }

// Switches off the fuel display's visibility flag and the three plus buttons together;
// EnablePlusButtons must undo the same four things.
void UIRoot::DisablePlusButtons() {
    if (engine::Object* bar = GetObject().Find("CurrencyBar")) {
        bar->SendMessage("SetFuelVisibility", false, engine::SendOptions::DontRequireReceiver);
    }
    SetPlusButton(FuelPlusButton(), false);
    SetPlusButton(DiamondsPlusButton(), false);
    SetPlusButton(CoinPlusButton(), false);
}

// States are set, not counted, so a single call brings the buttons back however often they were
// disabled.
void UIRoot::EnablePlusButtons() {
    if (engine::Object* bar = GetObject().Find("CurrencyBar")) {
        bar->SendMessage("SetFuelVisibility", true, engine::SendOptions::DontRequireReceiver);
    }
    SetPlusButton(FuelPlusButton(), true);
    SetPlusButton(DiamondsPlusButton(), true);
    SetPlusButton(CoinPlusButton(), true);
}

void UIRoot::UpdateSpinWheelButton() {
    const std::int32_t spins = PlayerPersistentData::Instance().ExtraSpin();
    static constexpr std::string_view kRemaining = "RewarBottomBar/BottomLeftAnchor/SpinWheelButton/Remaining";
    SetActiveAt(kRemaining, spins > 0);
    // At zero the count is not rewritten; the old number stays in the label, hidden along with its
    // badge.
    if (spins > 0) {
        Write(GetObject(), "RewarBottomBar/BottomLeftAnchor/SpinWheelButton/Remaining/tfRemaining",
              std::to_string(spins));
    }
}

void UIRoot::ResetBounce(engine::Object& button) {
    // At once: a deferred removal would leave two bounces on the button until the frame ends.
    while (BounceBehaviour* bounce = button.GetComponent<BounceBehaviour>()) {
        GetObject().GetWorld().DestroyImmediate(*bounce);
    }
}

void UIRoot::SetupWheelButtonBounce(engine::Object& button) {
    ResetBounce(button);
    // With the flag off, the button keeps no bounce at all, since the old one has been taken away
    // above.
    if (canSpinWheelButtonBounce) {
        button.AddComponent<BounceBehaviour>();
    }
}

void UIRoot::SetupMissionsButtonBounce(engine::Object& button, bool activate) {
    ResetBounce(button);
    ResetAlertBadge(button, activate);
    if (activate) {
        button.AddComponent<BounceBehaviour>();
    }
}

void UIRoot::ResetAlertBadge(engine::Object& button, bool activate) {
    if (engine::Object* alert = button.Find("Alert")) {
        alert->SetActive(activate);
    }
}

// ---- Background and cameras ----------------------------------------------------------------------------------

void UIRoot::SetupBackground(KorvaneEnvironmentTypes::Environments environment) {
    // The camera is made by the registered root, while the sprites set below are this object's
    // own.
    if (UIRoot* root = UIRoot::Get()) {
        root->CreateUICamera();
    }
    using Environments = KorvaneEnvironmentTypes::Environments;
    // The backdrop's own order of environments differs from the race's.
    int index = -1;
    // The index picks from the three sprite lists, which must therefore be filled in the order
    // Europe, NY, Asia, USA. Another environment keeps -1: sprites and tilt stay as they were, and
    // the pieces are still lined up below.
    switch (environment) {
        case Environments::Europe: index = 0; break;
        case Environments::NY: index = 1; break;
        case Environments::USA: index = 3; break;
        case Environments::Asia: index = 2; break;
        default: break;
    }
    const float offset = environment == Environments::USA ? kUsaTopOffset : 0.0f;
    engine::Object& root = GetObject();
    engine::Object* holder = root.Find("OffgameBG/BgCentral/bg");
    engine::Object* centerObject = root.Find("OffgameBG/BgCentral/bg/Center");
    engine::Object* topObject = root.Find("OffgameBG/BgCentral/bg/Up");
    engine::Object* bottomObject = root.Find("OffgameBG/BgCentral/bg/Down");
    auto* center = centerObject != nullptr ? centerObject->GetComponent<engine::SpriteRenderer>() : nullptr;
    auto* top = topObject != nullptr ? topObject->GetComponent<engine::SpriteRenderer>() : nullptr;
    auto* bottom = bottomObject != nullptr ? bottomObject->GetComponent<engine::SpriteRenderer>() : nullptr;
    // The pieces are laid out around the centre, so with one missing the backdrop is left as it is
    // rather than half changed.
    if (center == nullptr || top == nullptr || bottom == nullptr) {
        return;
    }
    if (index >= 0) {
        const auto i = static_cast<std::size_t>(index);
        // The centre sprite is changed before its bounds are read below, so the other pieces are
        // placed against the new picture, not the old one.
        center->SetSprite(backgroundCenterSprites[i]);
        top->SetSprite(backgroundUpSprites[i]);
        bottom->SetSprite(backgroundDownSprites[i]);
        if (holder != nullptr) {
            holder->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, kBackgroundTilt));
        }
    }
    // The top and bottom pieces meet the centre piece's edges, in the holder's units.
    const engine::Bounds bounds = center->GetSprite().LocalBounds();
    const float centerY = centerObject->GetTransform().LocalPosition().y;
    engine::Transform& topTransform = topObject->GetTransform();
    engine::Transform& bottomTransform = bottomObject->GetTransform();
    // Example: with the centre at y 1, bounds centred on 0, half a height of 3 and an offset of
    // 0.5, the top goes to 1 + 0 + 3 - 0.5 = 3.5 and the bottom to 1 + 0 - 3 = -2. Each piece
    // keeps its x, and its z becomes 0.
    topTransform.SetLocalPosition(
        {topTransform.LocalPosition().x, centerY + bounds.center.y + bounds.extents.y - offset, 0.0f});
    bottomTransform.SetLocalPosition(
        {bottomTransform.LocalPosition().x, centerY + bounds.center.y - bounds.extents.y, 0.0f});
}

void UIRoot::CreateUICamera() {
    engine::World& world = GetObject().GetWorld();
    UIManager* manager = UIManager::Get();
    // A camera of this name is taken over instead of making a second one, so the method may be
    // called for each change of background.
    if (engine::Object* existing = world.Find("uiCameraGarage")) {
        if (auto* camera = existing->GetComponent<engine::Camera>()) {
            uiCamera = camera->HandleAs<engine::Camera>();
        }
    } else if (uiCamera.Get() == nullptr && manager != nullptr) {
        engine::Object& object = world.CreateObject("uiCameraGarage");
        object.GetTransform().SetPosition(manager->GetObject().GetTransform().Position());
        object.GetTransform().SetRotation(manager->GetObject().GetTransform().Rotation());
        auto& camera = object.AddComponent<engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera.SetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
        camera.SetDepth(std::numeric_limits<float>::lowest());  // drawn before every other camera
        camera.SetNearClipPlane(0.0f);
        uiCamera = camera.HandleAs<engine::Camera>();
    }
    // The settings below are applied at each call, to a camera found as well as to a new one, so
    // changed layers or screen sizes reach it.
    engine::Camera* camera = uiCamera.Get();
    if (camera == nullptr || manager == nullptr) {
        return;
    }
    // The layers the buttons bar names for the garage; the screens' own without a bar.
    const engine::Object* barObject = GetObject().Find("ButtonsBar");
    const UIButtonsBar* bar = barObject != nullptr ? barObject->GetComponent<UIButtonsBar>() : nullptr;
    camera->SetCullingMask(bar != nullptr ? bar->uiLayersGarage : manager->uiLayers);
    // The orthographic size is half the visible height in world units. For example, 640 pixels at
    // 100 per unit give 640 * 0.5 / 100 = 3.2.
    camera->SetOrthographicSize(static_cast<float>(manager->baseScreenHeight) * 0.5f / manager->pixelsPerUnit);
    camera->SetFarClipPlane(manager->maxDepth);
}

void UIRoot::DestroyGarageCamera() {
    if (engine::Camera* camera = uiCamera.Get()) {
        // Destroyed at once, so that a CreateUICamera in the same frame does not find the dying
        // camera by its name and keep it.
        GetObject().GetWorld().DestroyImmediate(camera->GetObject());
    }
    uiCamera = {};
}

// ---- Flyers and popups ---------------------------------------------------------------------------------------

void UIRoot::LaunchFlyer(std::string_view name, std::string_view text, engine::Vector3 position,
                         engine::Quaternion rotation) {
    UIManager* manager = UIManager::Get();
    UIFlyer* flyer = manager != nullptr ? manager->PlayFlyer(name, position, rotation) : nullptr;
    // No UI manager or no flyer played ends the launch here, so there is no text to set and no end
    // to listen for.
    if (flyer == nullptr) {
        return;
    }
    if (UITextField* field = flyer->GetObject().GetComponentInChildren<UITextField>(true)) {
        field->text = std::string(text);
        field->ApplyParameters();
    }
    // OnFlyerEnded takes this target off again, so a flyer object that is played once more does
    // not report to the root twice.
    flyer->onEnd.AddTarget(GetObject(), "OnFlyerEnded");
}

void UIRoot::OnFlyerEnded(UIFlyer* flyer) {
    if (flyer != nullptr) {
        flyer->onEnd.RemoveTarget(GetObject());
    }
}

void UIRoot::OpenCurrencyPopup(gamedata::ShopPopupTypes popupType) {
    // The currency bar supplies the steps, but the sequence runs on the root, whose object is kept
    // across scene loads.
    StartSequence(faces::Face<faces::IUICurrencyBarItem>::Get().GoToNextPage(popupType), "OpenCurrencyPopup");
}

// Leads to the shop without a warning, once the exit animations are over; ShowWarningPopupReally
// is the one that asks first.
void UIRoot::ShowWarningPopup(gamedata::ShopPopupTypes missing) {
    // Kept in a member because AfterPopupClosed reads it after its wait; a second call in the
    // meantime changes which shop opens.
    currencyMissing = missing;
    StartSequence(AfterPopupClosed(), "AfterPopupClosed");
    if (missing == gamedata::ShopPopupTypes::Money) {
        UICurrencyPopupTypes::isFromNotEnoughCoins = true;
    }
}

engine::Sequence UIRoot::AfterPopupClosed() {
    while (UIEnterExitAnimations::ExitsRunning()) {
        co_await engine::NextFrame{};
    }
    // The root is fetched again after the wait, so the shop is not opened when none is registered
    // any more.
    if (UIRoot* root = UIRoot::Get()) {
        root->OpenCurrencyPopup(currencyMissing);
    }
}

void UIRoot::ShowWarningPopupReally(gamedata::ShopPopupTypes currency) {
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    // The wheel has to be recognised before the warning opens in front of it.
    // Signal_CloseWarningPopup sends the same flag back as false when the player cancels.
    if (const UIPopup* front = manager->FrontPopup(); front != nullptr && front->GetObject().Name() == "WheelPopup") {
        manager->GetObject().BroadcastMessage("SetBackCurrencyPopupFlag", true, engine::SendOptions::DontRequireReceiver);
    }
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("SinglePopup");
    using Types = gamedata::ShopPopupTypes;
    std::string message, button, cancel;
    if (currency == Types::Money || currency == Types::Diamonds || currency == Types::Fuel) {
        static constexpr std::pair<const char*, const char*> kTexts[] = {
            {"not_enough_coins", "buy_coins"}, {"not_enough_diamonds", "buy_diamonds"}, {"not_enough_fuel", "buy_fuel"}};
        // The currency's numeric value is the index, so the table has to follow the order Money 0,
        // Diamonds 1, Fuel 2. The test above keeps other types out of the table; they leave the
        // three texts empty.
        const auto& [messageKey, buttonKey] = kTexts[static_cast<int>(currency)];
        message = Translated(messageKey);
        button = Translated(buttonKey);
        cancel = Translated("cancel");
    }
    UIPopup* front = manager->FrontPopup();
    if (front == nullptr || front->GetObject().Name() != "SinglePopup") {
        return;
    }
    engine::Object& popup = front->GetObject();
    engine::Object* ok = popup.Find("content/OkButton");
    if (ok != nullptr) {
        Write(*ok, "TextField", button);
    }
    Write(popup, "content/CancelButton/TextField", cancel);
    Write(popup, "content/popupTextField", message);
    // Remembered for Signal_OpenCurrencyPopup, which gets only the button and learns from this
    // member which shop to open.
    currencyMissing = currency;
    if (UIButton* okButton = ok != nullptr ? ok->GetComponent<UIButton>() : nullptr) {
        okButton->onReleaseEvent.AddTarget(GetObject(), "Signal_OpenCurrencyPopup");
    }
    engine::Object* cancelObject = popup.Find("content/CancelButton");
    if (UIButton* cancelButton = cancelObject != nullptr ? cancelObject->GetComponent<UIButton>() : nullptr) {
        cancelButton->onReleaseEvent.AddTarget(GetObject(), "Signal_CloseWarningPopup");
    }
}

void UIRoot::Signal_OpenCurrencyPopup(UIButton* button) {
    // Set when the offer is accepted, not when the warning appears, so a cancelled warning does
    // not mark the shop as opened for lack of coins.
    if (currencyMissing == gamedata::ShopPopupTypes::Money) {
        UICurrencyPopupTypes::isFromNotEnoughCoins = true;
    }
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
    // The closing comes before AfterPopupClosed is started, so that its wait covers the warning's
    // exit and the shop opens afterwards.
    faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup({});
    if (button != nullptr) {
        button->onReleaseEvent.RemoveTarget(GetObject());
    }
    StartSequence(AfterPopupClosed(), "AfterPopupClosed");
}

void UIRoot::Signal_CloseWarningPopup(UIButton* /*button*/) {
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    // The wheel lies under the warning here, so the whole stack is searched rather than the front
    // popup.
    if (manager->IsPopupInStack("WheelPopup")) {
        manager->GetObject().BroadcastMessage("SetBackCurrencyPopupFlag", false, engine::SendOptions::DontRequireReceiver);
    }
    if (UIPopup* front = manager->FrontPopup()) {
        if (engine::Object* ok = front->GetObject().Find("content/OkButton")) {
            if (UIButton* okButton = ok->GetComponent<UIButton>()) {
                // The OK button is cleared of the shop handler on cancelling too, so a later use
                // of the popup does not open the shop. The warning must still be in front for its
                // button to be found.
                okButton->onReleaseEvent.RemoveTarget(GetObject());
            }
        }
    }
}

// ---- Special vehicles reached by level -----------------------------------------------------------------------

namespace {

// The order has to match the values of TrasformType from 0 on. The names are also part of the
// saved keys, so renaming one would make an unlock already shown count as new.
constexpr std::array<std::string_view, 5> kSpecialNames = {"Bigfoot", "Tank", "Firetruck", "Ufo", "Plane"};

std::string_view SpecialName(TruckBehaviourTypes::TrasformType type) {
    const auto i = static_cast<std::size_t>(type);
    // A type outside the table, such as one added without a name, gives an empty text instead of
    // reading past the end.
    return i < kSpecialNames.size() ? kSpecialNames[i] : std::string_view{};
}

}  // namespace

TruckBehaviourTypes::TrasformType UIRoot::SpecialVehicleJustUnlockedByXPPopup() const {
    return UnlockingManager::Instance().GetUnlockedVehicleByXP();
}

bool UIRoot::CheckForSpecialVehicleUnlockedPopup() const {
    const auto type = SpecialVehicleJustUnlockedByXPPopup();
    if (type == TruckBehaviourTypes::TrasformType::None) {
        return false;
    }
    // Example: for the tank the key is the base id followed by "_Tank". A missing entry reads as
    // 0, which means the unlock has not been shown yet.
    return EncryptedPlayerPrefs::GetInt(alreadyUnlockedBaseId + "_" + std::string(SpecialName(type)), 0) == 0;
}

void UIRoot::ShowSpecialVehicleUnlockedPopup() {
    const auto type = SpecialVehicleJustUnlockedByXPPopup();
    if (type == TruckBehaviourTypes::TrasformType::None) {
        return;
    }
    const std::string name(SpecialName(type));
    // The mark that CheckForSpecialVehicleUnlockedPopup reads, under the same key; from here on
    // that check answers false for this vehicle.
    EncryptedPlayerPrefs::SetInt(alreadyUnlockedBaseId + "_" + name, 1);
    const gamedata::CarId car = UnlockingManager::FromTrasformTypeToCarId(type);
    std::string lower = name;
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // The vehicle's name is its translated key, the lower-case type name ("tank").
    record.BuyItem(gamedata::CurrencyType::SecondCurrency, 0.0f, true, Translated("popup_amazing"),
                   Translated("popup_unlocked_special"), UIBuyFeedbackPopupTypes::ItemBought::SpecialUnlock,
                   Translated(lower));
    UnlockingManager::Instance().UnlockSpecialCar(car);
    // Comes after the purchase and the unlock, so that what both have changed in the record is
    // saved together.
    record.Save(false);  // an unlock is saved at once
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::BUY_SPECIAL_VEHICLE, 1.0f);
    }
    // Reported as a purchase at price "0" with the lower-case name, for example "special_tank".
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackVirtualPurchase("special_" + lower,
                                                                          gamedata::CurrencyType::SecondCurrency, "0", "unlock");
}
