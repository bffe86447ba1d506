#include "ui/menus/root/UIStartPage.h"

#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"

#include "data/PlayerPersistentData.h"
#include "core/DesktopHost.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneDataLoader.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

constexpr const char* kLog = "UIStartPage";

}  // namespace

void UIStartPage::OnEnable() {
    playRequested = false;
    // The results' bar stays up when the results leave without their slides; the start page puts it away.
    // Behind the page stands the backdrop of the location Play would start in.
    if (UIRoot* root = UIRoot::Get()) {
        root->ShowRewardBar(false, true);
        root->ShowStartPageBG(false);
        root->ActivateBackground(true);
        root->ShowOffgameBG(true);
        root->SetupBackground(StartLocation());
    }
    if (!firstEntryDone) {
        // The page's first appearance sets the chrome up through the transitions; until it has, the screen
        // input waits.
        if (UIManager* manager = UIManager::Get()) {
            manager->disableInputs = true;
        }
        StopSequence("FirstEntry");
        StartSequence(FirstEntry(), "FirstEntry");
    }
    if (KorvaneDataLoader::Instance() != nullptr) {
        if (engine::Object* label = GetObject().Find(std::string(kPlayButtonPath) + "/label")) {
            if (UITextField* field = label->GetComponent<UITextField>()) {
                field->text = KorvaneDataLoader::Instance()->GetLocaleString("btPlay");
                field->ApplyParameters();
            }
        }
    }
    RefreshPlayButton();
}

engine::Sequence UIStartPage::FirstEntry() {
    if (UIRoot* root = UIRoot::Get()) {
        root->ShowRewardBar(false, true);
    }
    KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance();
    if (transitions != nullptr) {
        transitions->OnResetStartPageNavBar(UIEnterExitAnimations::AnimationType::ExitNavBar);
    }
    GetObject().BroadcastMessage("ResetEnterExitAnimation", UIEnterExitAnimations::AnimationType::FadeOut,
                                 engine::SendOptions::DontRequireReceiver);
    for (int i = 0; i < 4; ++i) {
        co_await engine::NextFrame{};
    }
    firstEntryDone = true;
    if (transitions != nullptr) {
        transitions->OnPageChanged("StartPage", "init");
    } else if (UIManager* manager = UIManager::Get()) {
        manager->disableInputs = false;
    }
}

KorvaneEnvironmentTypes::Environments UIStartPage::StartLocation() {
    const PlayerPersistentData& record = PlayerPersistentData::Instance();
    return record.FirstTimePlaying() ? KorvaneEnvironmentTypes::Environments::Europe
                                     : KorvaneGameplay::EnvironmentFromIdx(record.SelectedGarageCategory());
}

UIButton* UIStartPage::PlayButton() const {
    engine::Object* object = GetObject().Find(kPlayButtonPath);
    return object != nullptr ? object->GetComponent<UIButton>() : nullptr;
}

bool UIStartPage::CanPlay() const {
    // The race controller takes its first car when the location of start-up is in.
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    return !playRequested && firstEntryDone && gameplay != nullptr && gameplay->EnvironmentSceneGo() != nullptr &&
           gameplay->PlayerObject() != nullptr;
}

void UIStartPage::RefreshPlayButton() {
    UIButton* button = PlayButton();
    if (button == nullptr) {
        return;
    }
    const bool disabled = button->State() == UIButton::StateType::Disabled;
    if (CanPlay() == disabled) {
        button->SetState(disabled ? UIButton::StateType::Normal : UIButton::StateType::Disabled);
    }
}

void UIStartPage::Update() {
    RefreshPlayButton();
    if (playRequested) {
        return;
    }
    engine::World& world = GetObject().GetWorld();
    // A key or tap that answers the host's alert (the quit question) is the alert's, not a press of Play.
    if (const DesktopHost* host = world.FindService<DesktopHost>(); host != nullptr && host->HoldsInput()) {
        return;
    }
    const engine::Input& input = world.GetInput();
    // A tap that ends on a button is that button's (Play's own release plays in its signal).
    const UIManager* manager = UIManager::Get();
    bool tapped = false;
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        tapped = tapped || (touch.phase == engine::TouchPhase::Ended &&
                            (manager == nullptr || !manager->IsButtonUnder(touch.position.x, touch.position.y)));
    }
    if (input.GetKeyDown(engine::KeyCode::Space) || input.GetKeyDown(engine::KeyCode::Return)) {
        OnSpacePressed();
    } else if (tapped) {
        Play();
    }
}

void UIStartPage::Signal_OnPlayRelease(UIButton* /*button*/) { Play(); }

void UIStartPage::OnSpacePressed() { Play(); }

void UIStartPage::Play() {
    if (!CanPlay()) {
        return;
    }
    playRequested = true;
    RefreshPlayButton();
    StartSequence(PlaySequence(), "Play");
}

engine::Sequence UIStartPage::PlaySequence() {
    // The first game goes straight to the race, past the garage and the booster shop; without the garage
    // every run does. Its page change waits the fixed delay only, not the exit animations.
    if (KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance()) {
        transitions->OnPageExiting("StartPage", "InGamePageDirectly");
        co_await engine::WaitSeconds{KorvaneUITransitionManager::changePageDelay};
    }
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay == nullptr) {
        StayOnThePage();
        co_return;
    }
    if (KorvaneEnvironment* environment = gameplay->EnvironmentManager()) {
        environment->currentEnvironment = StartLocation();
    }
    engine::Object& controller = gameplay->GetObject();
    controller.SendMessage("ReactivatePlayer");
    controller.SendMessage("LoadNewLevel", false);
}

void UIStartPage::LevelLoaded() {
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    UIManager* manager = UIManager::Get();
    if (gameplay == nullptr || manager == nullptr) {
        return;
    }
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const std::int32_t location = record.FirstTimePlaying() ? 0 : record.SelectedGarageCategory();
    const auto& cars = gameplay->GetCarsFromIndex(location);
    const std::int32_t selected = record.FirstTimePlaying()
                                      ? 0
                                      : record.SelectedGarageCars()[static_cast<std::size_t>(std::clamp(location, 0, 4))];
    engine::Object* car = selected >= 0 && static_cast<std::size_t>(selected) < cars.size()
                              ? cars[static_cast<std::size_t>(selected)].Get()
                              : nullptr;
    engine::Object* base = cars.empty() ? nullptr : cars.front().Get();
    if (car == nullptr) {
        car = base;
    }
    if (car == nullptr) {
        engine::Log::Error(kLog, "no car template for the selected car; the run does not start");
        StayOnThePage();
        return;
    }
    ++runsStarted;
    gameplay->SetFirstTimeSaveMeShown(true);
    gameplay->ResetRunParameter();
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayInGameMusic();
    }
    // The race needs neither the backdrop nor the menus' chrome: the road and the in-race display are the
    // picture.
    if (UIRoot* root = UIRoot::Get()) {
        root->ActivateBackground(false);
        root->ShowCommonPageElements(false, false, false, false, false);
        root->ShowPageBorders(false);
    }
    manager->GoToPage("IngamePage");
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::Racing);
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::Start);
    gameplay->CreatePlayerCarByRef(car, base);
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::ReadyToRace);
    if (record.FirstTimePlaying()) {
        record.SaveFirstTimePlayed();
    }
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::Racing);
    if (KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance()) {
        transitions->OnPageChanged("InGamePage", "GaragePage");
    }
    gameplay->StartReadyGoSequence();
    // A run is under way: the in-race ranking starts, analytics holds its events and the achievements their
    // reports until the run ends.
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        check->OnGameplayStarted();
    }
    faces::Face<faces::IKorvaneOmniataManager>::Get().OnRunStarted();
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->OnRunStarted();
    }
}

void UIStartPage::StayOnThePage() {
    // The exit towards the race is taken back, so that the page's input works again.
    if (KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance()) {
        transitions->OnPageChanged("StartPage", "StartPage");
    }
    playRequested = false;
    RefreshPlayButton();
}
