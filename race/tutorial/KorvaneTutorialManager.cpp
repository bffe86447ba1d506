/*
 * Runs a chain of popups over a live race as a state machine, driven by lane taps, by calls saying
 * a tutorial object is near, and by a countdown. currentTutorialStep picks the popup's row,
 * currentTutorial and currentAction hold the open step and the tap that closes it, and
 * nextTutorial steers what gets spawned. After Initialize, control alternates between ShowPopup,
 * which opens a step and slows the game, and GoNextStep, which closes it, restores time and sets
 * up the next. Links to the other objects are looked up on demand, and each use checks for null.
 */
#include "race/tutorial/KorvaneTutorialManager.h"

#include "race/gameplay/InterpolatedTimeEffects.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"

#include "core/TimeManager.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIIngamePage.h"
#include "faces/IUIManager.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

using Type = KorvaneTutorialManager::TutorialType;
using Action = KorvaneTutorialManager::TutorialActions;

constexpr const char* kLog = "KorvaneTutorialManager";

faces::IUIIngamePage& Page() { return faces::Face<faces::IUIIngamePage>::Get(); }
faces::IUIManager& Screens() { return faces::Face<faces::IUIManager>::Get(); }

// The sides are passed as -1 for left and 1 for right, so both arrows change together;
// UpdateSkippableTutorialTimer sets them one by one in the outer lanes.
void Arrows(bool visible) {
    Page().ActivateArrows(visible, -1);
    Page().ActivateArrows(visible, 1);
}

// The enum's number is what gets reported, so renumbering TutorialType would change the analytics:
// Turbo goes out as 3, for example.
void TrackStep(Type step) { faces::Face<faces::IKorvaneOmniataManager>::Get().TrackTutorialStepFinished(static_cast<int>(step)); }

// One popup per step: what it explains, the tap that dismisses it, whether the lane arrows are hidden, its
// texts and the finished step reported to the analytics (None for none).
struct PopupStep {
    Type tutorial;
    // For the slipstream row this is only a first value: UpdateSkippableTutorialTimer replaces it
    // by the car's lane once the popup can be dismissed.
    Action action;
    bool hideArrows;
    const char* text;
    const char* title;
    // Usually the step before this one, since reaching a popup proves the previous lesson was
    // done: the Trucks popup reports Turbo. The first row reports itself and the second reports
    // nothing.
    Type finished;
};

// Indexed by currentTutorialStep, so the order of the rows is the order of the lessons.
// UpdateSkippableTutorialTimer also relies on the slipstream being row 1; moving it means changing
// that test too.
constexpr std::array<PopupStep, 5> kSteps = {{
    {Type::AvoidFirstCar, Action::TapEverywhere, true, "popup_tutorial_beginningright", "popup_tutorial_subtitle1",
     Type::AvoidFirstCar},
    {Type::SingleSlipstream, Action::TapRight, false, "popup_tutorial_beginningleft", "popup_tutorial_subtitle2",
     Type::None},
    {Type::Turbo, Action::TapEverywhere, true, "popup_tutorial_bolts", "popup_tutorial_subtitle3",
     Type::SingleSlipstream},
    {Type::Trucks, Action::TapEverywhere, true, "popup_tutorial_specialvehicles", "popup_tutorial_subtitle4", Type::Turbo},
    {Type::End, Action::TapEverywhere, true, "popup_tutorial_end", "popup_tutorial_subtitle5", Type::Trucks},
}};

}  // namespace

void KorvaneTutorialManager::Awake() {
    Manager<KorvaneTutorialManager>::Awake();
    Load();  // the player's record may have been read before the race's managers woke
}

// A pause left on the master clock would outlive this object, so the one it holds is given back
// first. The flag keeps Resume paired with its own Pause.
void KorvaneTutorialManager::OnDestroy() {
    if (pausedMasterClock) {
        TimeManager::Master().Resume();
        pausedMasterClock = false;
    }
    Manager<KorvaneTutorialManager>::OnDestroy();
}

// A player with no saved value gets 1, so the tutorial runs for new players; a stored value other
// than 1 turns it off. Only the flag is touched, not the progress within a run.
void KorvaneTutorialManager::Load() { tutorialActive = EncryptedPlayerPrefs::GetInt(kSavedKey, 1) == 1; }

void KorvaneTutorialManager::Save() { EncryptedPlayerPrefs::SetInt(kSavedKey, tutorialActive ? 1 : 0); }

bool KorvaneTutorialManager::TutorialActiveAndIngame() const {
    return tutorialActive && Screens().ActivePageName() == "IngamePage";
}

// Fills in the links that are still null and keeps those already found, so it can be called before
// each use. The car is the exception: it is compared with the object now tagged "Player" and
// followed when that changes.
void KorvaneTutorialManager::FindLinks() {
    engine::World& world = GetObject().GetWorld();
    if (engine::Object* managers = world.FindWithTag("GameplayManagers")) {
        if (gameplayManager.Get() == nullptr) {
            if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
                gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
            }
        }
        if (spawnManager.Get() == nullptr) {
            if (auto* spawner = managers->GetComponent<KorvaneSpawnManager>()) {
                spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
            }
        }
    }
    // A "Player" without a driving component leaves the car found before.
    engine::Object* player = world.FindWithTag("Player");
    if (player != nullptr && playerObject.Get() != player && player->GetComponent<faces::IPlayerKinematics>() != nullptr) {
        playerObject = player->GetHandle();
    }
    if (tutPopup.Get() == nullptr) {
        if (engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject()) {
            if (engine::Object* popup = root->Find(kPopupName)) {
                tutPopup = popup->GetHandle();
            }
        }
    }
}

// Null when no car has been linked yet; callers either skip the car or assume the middle lane.
faces::IPlayerKinematics* KorvaneTutorialManager::PlayerCar() const {
    engine::Object* player = playerObject.Get();
    return player != nullptr ? player->GetComponent<faces::IPlayerKinematics>() : nullptr;
}

// Puts every counter, flag and list of a run back to its start, so a second run does not inherit
// the first one's step or cars. The tutorial stays in FreeDrive until OnInputProcessed has counted
// enough taps.
void KorvaneTutorialManager::Initialize() {
    FindLinks();
    carAlreadySpawned = false;
    freezeControls = false;
    stopped = false;
    unskippableTimer = -1.0f;
    // The first entry of the timer table is 0, which UpdateTutorial never counts down, so the flag
    // has to be raised here for index 0 to be offered at once.
    nextTutorialSpawnFlag = true;
    nextTutorialSpawnIndex = 0;
    // A fresh copy is needed for each run because UpdateTutorial counts these values down in
    // place.
    nextTutorialTimer.assign(nextTutorialTimerRef.begin(), nextTutorialTimerRef.end());
    currentTutorialStep = 0;
    currentTutorial = Type::FreeDrive;
    inputDxCounter = 0;
    inputSxCounter = 0;
    currentAction = Action::None;
    playerLaneDelta = 0;
    ResetTutorialCar();
    nextTutorial = Type::AvoidFirstCar;
    engine::Log::Info(kLog, "the tutorial starts with the free drive");
    Arrows(true);
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->SpawnTrafficRandomly(-150.0f, 8, 20.0f);  // eight cars 20 m apart from 50 m ahead
    }
    // A one-time notice: the request is cleared once served, and the arrows shown just above are
    // hidden again so they do not lie under the popup.
    if (locationAndCarChanged) {
        Arrows(false);
        StartSequence(WarningPopupAfterDelay(), "WarningPopup");
        locationAndCarChanged = false;
    }
}

engine::Sequence KorvaneTutorialManager::WarningPopupAfterDelay() {
    co_await engine::WaitRealSeconds{0.1f};
    engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject();
    engine::Object* popup = root != nullptr ? root->Find("InitialTutorialPopup") : nullptr;
    faces::IUIManager& screens = Screens();
    // The texts are written only after the push succeeds; a popup that is not found or is refused
    // ends the sequence quietly.
    if (popup == nullptr || !screens.PushPopup(*popup)) {
        co_return;
    }
    screens.SetText(*popup, "content/popupTitle", Localized("popup_tutorial_warning_title"));
    screens.SetText(*popup, "content/popupTextField", Localized("popup_tutorial_warning"));
    screens.SetText(*popup, "content/okButton/text", Localized("ok"));
}

// Taps have two meanings. In free drive they are counted; later they can dismiss the open popup,
// provided the tap is the one asked for and the unskippable time has run out.
void KorvaneTutorialManager::OnInputProcessed(TutorialActions action) {
    if (!tutorialActive) {
        return;
    }
    if (currentTutorial == Type::FreeDrive) {
        if (action == Action::TapLeft) {
            ++inputSxCounter;
        } else {
            ++inputDxCounter;
        }
        // Both sides need at least four taps: five left and three right is not enough, and one
        // more right opens the first popup. ShowPopup then leaves FreeDrive, so this branch stops
        // running.
        if (inputDxCounter > 3 && inputSxCounter > 3) {
            stopped = false;
            ShowPopup();
        }
        return;
    }
    // Between popups the timer is already negative, so it is currentAction being None that keeps
    // ordinary lane changes from advancing the tutorial.
    if ((currentAction == Action::TapEverywhere || currentAction == action) && unskippableTimer < 0.0f) {
        // Stored before the step closes because GoNextStep reads it to choose the lane change for
        // the slipstream.
        playerAction = action;
        GoNextStep();
    }
}

void KorvaneTutorialManager::ShowTutorial() {
    stopped = false;
    ShowPopup();
}

// Opens the row at currentTutorialStep without advancing it; the step number moves only when
// GoNextStep closes the popup. An index outside the table shows nothing.
void KorvaneTutorialManager::ShowPopup() {
    if (currentTutorialStep < 0 || currentTutorialStep >= static_cast<int>(kSteps.size())) {
        return;
    }
    // Restarts the lock for each popup, so a tap meant for driving does not dismiss it as it
    // appears.
    unskippableTimer = unskippablePopupTime;
    const PopupStep& step = kSteps[static_cast<std::size_t>(currentTutorialStep)];
    engine::Log::Info(kLog, std::string("step ") + std::to_string(currentTutorialStep) + ": " + step.text);
    currentTutorial = step.tutorial;
    currentAction = step.action;
    if (step.hideArrows) {
        Arrows(false);
    }
    if (step.finished != Type::None) {
        TrackStep(step.finished);
    }
    // The traffic is requested as the popup opens, not when it is dismissed, so the cars are
    // already placed when the game speeds up.
    if (step.tutorial == Type::Trucks) {
        if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
            spawner->SpawnTrafficRandomly(100.0f, 2, 20.0f);  // 300 and 320 m ahead
        }
    }
    if (step.tutorial == Type::End) {
        Page().ActivateSpecialVehicleTextForTutorial(false);
    }
    ShowTutorialPopup(Localized(step.text), Localized(step.title));
}

// Pushes the popup, starts the slow motion and tells the screens. An empty title falls back to the
// general tutorial title.
void KorvaneTutorialManager::ShowTutorialPopup(const std::string& text, const std::string& title) {
    FindLinks();
    wasTutorialActive = true;
    tutorialActive = true;
    tutorialOnScreen = true;
    faces::IUIManager& screens = Screens();
    if (engine::Object* popupObject = tutPopup.Get()) {
        // With slow motion on, the popup is told not to pause the game, since an immediate pause
        // would cut off the slowdown that PauseWhenSlowedDown waits for.
        screens.SetPopupPausesGame(*popupObject, !TUTORIAL_WITH_SLOWMOTION);
        if (screens.PushPopup(*popupObject)) {
            screens.SetText(*popupObject, "content/popupTextField", text);
            screens.SetText(*popupObject, "content/popupTitle", title.empty() ? Localized("popup_tutorial_title") : title);
        }
    }
    if (TUTORIAL_WITH_SLOWMOTION) {
        inRallenty = true;
        if (InterpolatedTimeEffects* slow = InterpolatedTimeEffects::Instance()) {
            slow->AddInterpEffect(0.75f, 1.0f, 0.05f);
        }
        // An earlier wait is dropped first so that only one pending pause exists and it is timed
        // from this popup.
        StopSequence("TutorialPause");
        StartSequence(PauseWhenSlowedDown(), "TutorialPause");
    }
    if (engine::Object* screensObject = screens.ManagerObject()) {
        screensObject->BroadcastMessage("OnTutorialPopupShown", engine::SendOptions::DontRequireReceiver);
    }
}

// Waits in real time, as long as the 0.75 given to the slowdown effect, then halts the master
// clock. Both flags are checked after the wait: the player may have dismissed the popup meanwhile,
// and a second Pause would need a second Resume.
engine::Sequence KorvaneTutorialManager::PauseWhenSlowedDown() {
    co_await engine::WaitRealSeconds{0.75f};
    if (inRallenty && !pausedMasterClock) {
        TimeManager::Master().Pause();
        pausedMasterClock = true;
    }
}

// Counts the lock down and, on the one call that takes it below zero, shows how to continue. Later
// calls leave at the top until ShowPopup sets the timer again.
void KorvaneTutorialManager::UpdateSkippableTutorialTimer() {
    const faces::IUIManager& screens = Screens();
    if (!tutorialActive || unskippableTimer < 0.0f || screens.ActivePageName() != "IngamePage") {
        return;
    }
    const XOL::Core::TimeSource* screenClock = screens.UITimeSource();
    // Game time cannot be used here: with the default lock of 1 second, the master clock is paused
    // after 0.75, before the lock ends. The screens' clock is preferred, with unscaled time as the
    // fallback.
    const float dt = screenClock != nullptr ? screenClock->DeltaTime() : GetObject().GetWorld().GetTime().UnscaledDeltaTime();
    unskippableTimer -= dt;
    if (unskippableTimer >= 0.0f) {
        return;
    }
    // Only the slipstream step asks for a lane change; the others just show the tap hint.
    if (currentTutorialStep != 1) {
        Page().ActivateTapToContinue(true);
        return;
    }
    FindLinks();
    const faces::IPlayerKinematics* car = PlayerCar();
    // Lanes 0 and 4 are the outer ones. Without a car, 2 stands for a middle lane, so both sides
    // are offered.
    const int lane = car != nullptr ? car->CurrentLane() : 2;
    // In lane 0 there is no lane to the left, so only the right arrow is lit and only TapRight is
    // accepted; lane 4 mirrors this.
    if (lane == 0) {
        Page().ActivateArrows(false, -1);
        Page().ActivateArrows(true, 1);
        currentAction = Action::TapRight;
    } else if (lane == 4) {
        Page().ActivateArrows(true, -1);
        Page().ActivateArrows(false, 1);
        currentAction = Action::TapLeft;
    } else {
        Arrows(true);
        currentAction = Action::TapEverywhere;
    }
}

// Closes the open step: time is restored first, then the shared state is reset, and the switch
// does what differs by step. The switch reads currentTutorial, which still names the closed popup
// although currentTutorialStep has already moved on.
void KorvaneTutorialManager::GoNextStep() {
    if (TUTORIAL_WITH_SLOWMOTION) {
        inRallenty = false;
        // The pending pause must be cancelled before time is restored, or it could halt the game
        // after a quick tap.
        StopSequence("TutorialPause");
        InterpolatedTimeEffects* slow = InterpolatedTimeEffects::Instance();
        if (slow != nullptr) {
            slow->RemoveAllInterpEffects();
        }
        if (pausedMasterClock) {
            TimeManager::Master().Resume();
            pausedMasterClock = false;
        }
        if (slow != nullptr) {
            slow->AddInterpEffect(0.25f, 0.2f, 1.0f);
        }
    }
    currentAction = Action::None;
    // Reopens CanSpawnNextObject, which allows one object per step.
    carAlreadySpawned = false;
    tutorialOnScreen = false;
    ++currentTutorialStep;
    Page().ActivateTapToContinue(false);
    switch (currentTutorial) {
        case Type::AvoidFirstCar:
            PopPopup();
            nextTutorial = Type::SingleSlipstream;
            Arrows(false);
            // The controls stay frozen from here until OnTurboStarted or the end of the tutorial,
            // unless a caller lifts the freeze.
            freezeControls = true;
            TellSpawner(Type::SingleSlipstream);
            break;
        case Type::SingleSlipstream: {
            ResetTutorialCar();
            PopPopup();
            nextTutorial = Type::Turbo;
            Arrows(false);
            freezeControls = true;
            FindLinks();
            faces::IPlayerKinematics* car = PlayerCar();
            // The tap also steers: left gives a delta of -1 and forces one lane left, while the
            // other accepted taps give 1 and force one lane right.
            if (playerAction == Action::TapLeft) {
                playerLaneDelta = -1;
                if (car != nullptr) {
                    car->SetForceOneLaneSx(true);
                }
            } else {
                playerLaneDelta = 1;
                if (car != nullptr) {
                    car->SetForceOneLaneDx(true);
                }
            }
            TellSpawner(Type::Turbo);
            break;
        }
        case Type::Turbo:
            PopPopup();
            nextTutorial = Type::Trucks;
            Page().ActivateArrowBlink(false, 0);
            break;
        case Type::Trucks:
            PopPopup();
            ResetTutorialCar();
            nextTutorial = Type::None;
            Arrows(true);
            break;
        case Type::End:
            PopPopup();
            nextTutorial = Type::None;
            Arrows(true);
            Page().ActivateSpecialVehicleTextForTutorial(true);
            // Switching the flag off makes OnInputProcessed ignore further taps, and the next Save
            // stores it as 0. The step returns to 0 so a later run starts from the first row.
            if (tutorialActive) {
                engine::Log::Info(kLog, "the tutorial is done: the race starts");
                currentTutorialStep = 0;
                tutorialActive = false;
                freezeControls = false;
                FindLinks();
                if (KorvaneGameplay* gameplay = gameplayManager.Get()) {
                    gameplay->StartReadyGoSequence();
                }
            }
            break;
        default: break;
    }
}

void KorvaneTutorialManager::PopPopup() {
    if (engine::Object* popupObject = tutPopup.Get()) {
        Screens().RemovePopupFromStack(*popupObject);
    }
}

// Callers set nextTutorial beforehand, so a receiver that asks NextTutorial() during the message
// already gets the new step.
void KorvaneTutorialManager::TellSpawner(TutorialType next) {
    FindLinks();
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->GetObject().SendMessage("OnTutorialChange", next, engine::SendOptions::DontRequireReceiver);
    }
}

void KorvaneTutorialManager::OnTurboStarted() {
    Arrows(true);
    freezeControls = false;
}

// Drops the popup and the progress but leaves tutorialActive as it is. Slow motion and the clock
// pause are not undone here; that is StopRallenty's part.
void KorvaneTutorialManager::StopTutorial() {
    stopped = true;
    if (tutorialOnScreen) {
        PopPopup();
    }
    currentAction = Action::None;
    carAlreadySpawned = false;
    tutorialOnScreen = false;
    currentTutorialStep = 0;
    Page().ActivateArrowBlink(false, 0);
}

void KorvaneTutorialManager::ActivateIngameArrows(bool visible) { Arrows(visible); }

void KorvaneTutorialManager::StopRallenty() {
    if (!TUTORIAL_WITH_SLOWMOTION) {
        return;
    }
    inRallenty = false;
    StopSequence("TutorialPause");
    if (InterpolatedTimeEffects* slow = InterpolatedTimeEffects::Instance()) {
        slow->RemoveAllInterpEffects();
    }
    // The pause this manager holds goes with the slow motion that led to it.
    if (pausedMasterClock) {
        TimeManager::Master().Resume();
        pausedMasterClock = false;
    }
}

void KorvaneTutorialManager::StartReadyGoSequenceDelayed() {
    // A repeated call restarts the half second instead of starting the race twice.
    StopSequence("ReadyGoDelayed");
    StartSequence(ReadyGoAfterDelay(), "ReadyGoDelayed");
}

engine::Sequence KorvaneTutorialManager::ReadyGoAfterDelay() {
    co_await engine::WaitSeconds{0.5f};
    FindLinks();
    if (KorvaneGameplay* gameplay = gameplayManager.Get()) {
        gameplay->StartReadyGoSequence();
    }
}

// ---- The spawner's step counter ---------------------------------------------------------------------------------

void KorvaneTutorialManager::UpdateTutorial(float dt) {
    if (nextTutorialSpawnIndex < 0 || static_cast<std::size_t>(nextTutorialSpawnIndex) >= nextTutorialTimer.size()) {
        return;
    }
    float& timer = nextTutorialTimer[static_cast<std::size_t>(nextTutorialSpawnIndex)];
    if (timer > 0.0f) {
        timer -= dt;
        if (timer < 0.0f) {
            nextTutorialSpawnFlag = true;
        }
    }
}

// Moves on to the next entry and lowers the flag, so NextTutorialIndex() gives -1 until that
// entry's time has run out.
void KorvaneTutorialManager::ResetTutorialTimer() {
    nextTutorialSpawnFlag = false;
    ++nextTutorialSpawnIndex;
}

// Asking has an effect: a yes raises the spawn flag, so the next call answers no until
// ResetTutorialTimer lowers it again.
bool KorvaneTutorialManager::CanSpawnTrucks() {
    if (tutorialActive && nextTutorial == Type::Trucks && !nextTutorialSpawnFlag) {
        nextTutorialSpawnFlag = true;
        return true;
    }
    return false;
}

// Keeps ordinary traffic away while the slipstream or turbo lesson is being set up; the first
// lesson and the trucks allow it.
bool KorvaneTutorialManager::AvoidSpawnTraffic() const {
    return tutorialActive && (nextTutorial == Type::SingleSlipstream || nextTutorial == Type::Turbo);
}

// Compares identity with the entry at carsListIndex, which is put back to 0 whenever the list is
// cleared or shortened, so the oldest car is the current one. An empty list matches no car.
bool KorvaneTutorialManager::IsCurrentTutorialCar(const engine::Object& car) const {
    return carsListIndex < carsList.size() && carsList[carsListIndex].Get() == &car;
}

void KorvaneTutorialManager::ResetTutorialCar() {
    carsList.clear();
    carsListIndex = 0;
}

// Drops the oldest car, which makes the next one current: with A and B listed, B takes over. An
// empty list is left alone.
void KorvaneTutorialManager::RemoveTutorialCar() {
    if (!carsList.empty()) {
        carsList.erase(carsList.begin());
    }
    carsListIndex = 0;
}

// The first call in a step takes the slot and returns true; later ones get false until GoNextStep,
// StopTutorial or Initialize frees it.
bool KorvaneTutorialManager::CanSpawnNextObject() {
    if (carAlreadySpawned) {
        return false;
    }
    carAlreadySpawned = true;
    return true;
}

// Without loaded data the key itself is shown, so a popup still has some text.
std::string KorvaneTutorialManager::Localized(const char* key) const {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}
