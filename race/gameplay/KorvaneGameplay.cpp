/*
 * Runs the race from loading a location to paying out its earnings: a state machine for the
 * phases, a countdown, timed boosts, pick-ups, and swaps between the player's own car and special
 * vehicles. On each frame Update steps the countdown and the boosts; both hand back events, which
 * are turned here into sounds, messages and swaps. Other objects are reached through messages sent
 * by name, the faces interfaces and handles tested before use. playerObject has to name the
 * current car, since the messages to the player and the kinematics lookups go through it.
 */
#include "race/gameplay/KorvaneGameplay.h"

#include "race/camera/FollowCharacter.h"
#include "race/spawning/AdditionalPoolElements.h"
#include "race/gameplay/InterpolatedTimeEffects.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "race/level/LevelRoot.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTrackModified.h"
#include "race/gameplay/UISharedData.h"
#include "race/detail/PlayerCarSwap.h"

#include "core/TimeManager.h"
#include "core/Truncation.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneBooster.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/DriverMission.h"
#include "data/PlayerPersistentData.h"
#include "data/UnlockingManager.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIIngamePage.h"
#include "faces/IUIManager.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kLog = "KorvaneGameplay";
// Squared length under which a position counts as zero, that is, under 0.00001 units. A zero
// position is the request to swap back to the own car, so real positions must stay clear of it.
constexpr float kZeroPositionSqr = 1e-10f;
// Distance to the next checkpoint above which CheckpointCheck answers true; exactly 120 still
// answers false.
constexpr float kHurryDistance = 120.0f;

using MissionType = KorvaneSingleRunMissions::MissionType;

}  // namespace

KorvaneGameplay::KorvaneGameplay() {
    countdown.checkpointTimeList = {};
}

// Copies the configured values and the car lists. Members of this class that are missing from the
// list take their own initial values, so a new setting has to be added here by hand to survive a
// copy.
KorvaneGameplay::KorvaneGameplay(const KorvaneGameplay& other)
    : engine::Component(other),
      KorvaneGameplayTypes(other),
      collisionProtectionTime(other.collisionProtectionTime),
      carsList(other.carsList),
      specialCarTime(other.specialCarTime),
      specialCarDeltaTime(other.specialCarDeltaTime),
      specialCarBoostTime(other.specialCarBoostTime),
      blinkCarSound(other.blinkCarSound),
      coinsExponent(other.coinsExponent),
      coinsBase(other.coinsBase),
      coinsStep(other.coinsStep),
      helpingHandDistance(other.helpingHandDistance),
      Cars_EU(other.Cars_EU),
      Cars_NY(other.Cars_NY),
      Cars_JP(other.Cars_JP),
      Cars_USA(other.Cars_USA),
      slipstreamFX(other.slipstreamFX),
      logIsEnabled(other.logIsEnabled),
      turboDuration(other.turboDuration),
      slipstreamDuration(other.slipstreamDuration) {
    // Of the countdown only the list of times is taken over. The other checkpoint values are read
    // again from the loader when the copy wakes.
    countdown.checkpointTimeList = other.countdown.checkpointTimeList;
}

KorvaneGameplay::~KorvaneGameplay() = default;

KorvaneGameplay* KorvaneGameplay::Instance() { return instance.Get(); }

// ---- Start-up -----------------------------------------------------------------------------------------------

void KorvaneGameplay::Awake() {
    checkpointGrants.reserve(256);  // a checkpoint passed while racing allocates nothing
    // Values from the game data replace those set in the scene; without a loader the members keep
    // what they already hold.
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        collisionProtectionTime = data->GetCollisionProtectionTime();
        countdown.checkpointTimeList = data->GetCheckpointTimes();
        countdown.checkpointInitTime = data->GetCheckpointData("init_time");
        countdown.checkpointDecreaseTime = data->GetCheckpointData("decrease_time");
        countdown.checkpointMinTime = data->GetCheckpointData("min_time");
        specialCarTime = data->GetSpecialCarData("duration");
        specialCarDeltaTime = data->GetSpecialCarData("delta_time");
        specialCarBoostTime = data->GetSpecialCarData("boost_duration");
        turboDuration = data->GetTurboDuration();
        slipstreamDuration = data->GetSlipStreamFromTruckDuration();
        const std::array<float, 3> reward = data->GetSlipstreamRewardData();
        coinsBase = reward[0];
        coinsStep = reward[1];
        coinsExponent = reward[2];
    }
    // The first player car is whichever object carries the tag at this moment. ChangePlayerCar
    // moves the handle on at each swap.
    if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
        playerObject = car->GetHandle();
    }
    instance = HandleAs<KorvaneGameplay>();
    // Added only if the object does not have one already, so a component placed in the scene is
    // kept and not doubled.
    if (GetComponent<InterpolatedTimeEffects>() == nullptr) {
        GetObject().AddComponent<InterpolatedTimeEffects>();
    }
    initboosters.fill(false);
}

void KorvaneGameplay::Start() {
    // Shaders need no warming up here: the drawing backend builds them once, at start-up.
    if (auto* environment = GetComponent<KorvaneEnvironment>()) {
        environmentManager = environment->HandleAs<KorvaneEnvironment>();
    }
    // Later calls of LoadLevelSequence load location scenes. The whole tree that holds the level
    // root is marked to outlive those loads, not just the root object itself.
    if (LevelRoot* level = LevelRoot::Instance()) {
        GetObject().GetWorld().KeepAcrossLoads(level->GetObject().Root());
    }
    // The blinking sound loops on a source of its own, which is created without playing.
    // PlayBlinkSound and StopBlinkSound start and end it, and ChangeState mutes it during a pause.
    auto& source = GetObject().AddComponent<engine::AudioSource>();
    source.SetVolume(1.0f);
    source.SetPlayOnAwake(false);
    source.SetLoop(true);
    source.SetClip(blinkCarSound);
    blinkCarSource = source.HandleAs<engine::AudioSource>();
}

void KorvaneGameplay::OnDestroy() {
    // The shared handle is cleared only while it still names this component, so destroying another
    // instance does not unregister the one in use.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// Called at the end of a preload, when the environment root has been looked up. Template 0 of the
// cars list becomes the player's car.
void KorvaneGameplay::InitializeGameplay() {
    CreatePlayerCar(0);
    boosts.turboCounter = 0;
    // The state is written directly and not through ChangeState, so the work of entering Offgame,
    // with its messages, its music and the switching off of the car, does not run on this first
    // entry.
    gameState = GameplayStates::Offgame;
    stateHistory.push_back(gameState);
    // A negative ratio stands for a boost that is not running; a started one begins at 1.
    // ActivateTruckTurbo relies on this when it tests for a value below 0.
    boosts.turboRatio = -1.0f;
    boosts.truckTurboRatio = -1.0f;
    countdown.checkpointCounter = 0;
    FindRunReferences();
}

// A lookup that finds nothing leaves its handle as it was. The code that uses these handles tests
// them for null, so a scene without one of the objects loses only that object's effects.
void KorvaneGameplay::FindRunReferences() {
    engine::World& world = GetObject().GetWorld();
    if (engine::Object* sounds = world.FindWithTag("Sounds")) {
        if (auto* component = sounds->GetComponent<KorvaneInterfaceSounds>()) {
            interfaceSounds = component->HandleAs<KorvaneInterfaceSounds>();
        }
    }
    if (engine::Object* camera = world.FindWithTag("MainCamera")) {
        cameraManager = camera->GetHandle();
    }
    if (auto* spawner = GetComponent<KorvaneSpawnManager>()) {
        spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
    }
}

// ---- Locations ----------------------------------------------------------------------------------------------

void KorvaneGameplay::LoadNewLevel(bool preload) {
    // Kept to tell whether the chosen location differs from the loaded one, because
    // envPostfixLoaded is overwritten just below.
    const std::string previous = envPostfixLoaded;
    if (const KorvaneEnvironment* environment = EnvironmentManager()) {
        // An environment without a suffix leaves the loaded one in place, and that counts as
        // unchanged in the test that follows.
        if (const char* suffix = KorvaneEnvironment::Suffix(environment->currentEnvironment)) {
            envPostfixLoaded = suffix;
        }
    }
    // The same location needs no reload, but the page is still told, as it waits for that message.
    // A preload goes on regardless, because it has to reach InitializeGameplay.
    if (envPostfixLoaded == previous && !preload) {
        SendToActivePage("LevelLoaded");
        return;
    }
    // Pools and track are emptied before the old root is destroyed. The track is found through
    // that root, so it could no longer be reached afterwards.
    if (engine::Object* oldRoot = environmentSceneGo.Get()) {
        if (KorvaneObjectsPool* pools = GetComponent<KorvaneObjectsPool>()) {
            pools->DestroyPoolElements();
        }
        if (engine::Object* trackObject = oldRoot->Find("Track")) {
            if (auto* track = trackObject->GetComponent<NeverendingTrackModified>()) {
                track->DestroyAllFromScene();
            }
        }
        GetObject().GetWorld().Destroy(*oldRoot);
        environmentSceneGo.Reset();
    }
    StartSequence(LoadLevelSequence(preload, envPostfixLoaded), "LoadLevel");
}

// The suffix is taken by value because the sequence outlives the call that started it; a reference
// to envPostfixLoaded could show another location after a co_await.
engine::Sequence KorvaneGameplay::LoadLevelSequence(bool preload, std::string suffix) {
    engine::World& world = GetObject().GetWorld();
    // A preload loads no scene and looks for the root in the world as it stands.
    if (!preload) {
        co_await world.LoadScene("scene_" + suffix, true);
    }
    // Both paths suspend here, so the lookups and InitializeGameplay do not run inside
    // LoadNewLevel's own call.
    co_await engine::EndOfFrame{};
    // A location scene without its root or its extra pool entries is logged, and the load still ends as
    // every load does: the screens wait for "LevelLoaded" and would otherwise wait for ever.
    if (engine::Object* root = world.Find("Root_" + suffix); root == nullptr) {
        engine::Log::Error(kLog, "no environment root Root_" + suffix + "; the location has no environment");
    } else {
        environmentSceneGo = root->GetHandle();
        if (engine::Object* additional = root->Find("AdditionalItems"); additional == nullptr) {
            engine::Log::Error(kLog, "the environment root Root_" + suffix + " has no AdditionalItems");
        } else if (const auto* entries = additional->GetComponent<AdditionalPoolElements>()) {
            if (KorvaneObjectsPool* pools = GetComponent<KorvaneObjectsPool>()) {
                pools->AddNewItems(entries->additionalPoolList);
            }
        }
    }
    // A preload ends by creating the first car and entering Offgame, and sends the page nothing.
    if (preload) {
        InitializeGameplay();
    } else {
        SendToActivePage("LevelLoaded");
    }
}

void KorvaneGameplay::SendToActivePage(std::string_view message) const {
    // With no active page the message is dropped; it is not kept for a page that opens later.
    if (engine::Object* page = faces::Face<faces::IUIManager>::Get().ActivePageObject()) {
        page->SendMessage(message);
    }
}

// ---- Run flow -----------------------------------------------------------------------------------------------

void KorvaneGameplay::ReactivatePlayer() {
    specialCarInUse = CarId::None;
    if (engine::Object* car = playerObject.Get()) {
        car->SetActive(true);
    }
}

void KorvaneGameplay::ResetEnvironment() {
    // The broadcast goes out before the car is switched off, so the car is still active when the
    // message is sent.
    BroadcastToLevelAndEnvironment("OnGameover");
    if (engine::Object* car = playerObject.Get()) {
        car->SetActive(false);
    }
}

// Ends the countdown and both turbo ratios, but leaves the car timers and the magnet alone:
// SwitchToOffgame resets those timers, and OnInitGameplayTime clears the magnet flags for the next
// start.
void KorvaneGameplay::OnGameover() {
    boosts.turboCounter = 0;
    boosts.turboRatio = -1.0f;
    boosts.truckTurboRatio = -1.0f;
    countdown.gameplaystarted = false;
    if (const KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->GetObject().SendMessage("StopEndingTimeSound", engine::SendOptions::DontRequireReceiver);
    }
}

// The work of entering a state is done before gameState is assigned, so code called from the
// switch still reads the old state there. Asking for the current state does nothing and adds no
// entry to the history.
void KorvaneGameplay::ChangeState(GameplayStates newState) {
    if (newState == gameState) {
        return;
    }
    const GameplayStates previous = gameState;
    // Undoes the muting done on entering Paused. The sound is muted and not stopped, so a warning
    // that was running is still running after the pause.
    if (previous == GameplayStates::Paused && TimeManager::Master().IsPaused()) {
        if (engine::AudioSource* blink = blinkCarSource.Get()) {
            blink->SetVolume(1.0f);
        }
    }
    switch (newState) {
        case GameplayStates::Start: SwitchToStart(); break;
        case GameplayStates::Paused:
            if (engine::AudioSource* blink = blinkCarSource.Get()) {
                blink->SetVolume(0.0f);
            }
            break;
        case GameplayStates::Racing:
            // The enemies restart only when a race begins from ReadyToRace; coming back from
            // Paused keeps them as they are. The two resets below this test apply to each entry
            // into Racing.
            if (previous == GameplayStates::ReadyToRace) {
                BroadcastFromLevelRoot("RestartEnemiesManager", true);
            }
            if (UISharedData* shared = SharedData()) {
                shared->ResetScoreMultiplier();
            }
            SetTrafficMultiplier(1.0f);
            break;
        case GameplayStates::GameOver:
            // Only a race in progress announces its end. Entering GameOver from another state,
            // such as Paused, changes the state without this broadcast.
            if (previous == GameplayStates::Racing) {
                BroadcastToLevelAndEnvironment("OnGameover");
            }
            break;
        case GameplayStates::ReadyToRace: break;
        case GameplayStates::Offgame: SwitchToOffgame(); break;
    }
    gameState = newState;
    stateHistory.push_back(newState);
    Log(std::string("state ") + StateName(newState));
}

// The order matters: OnGameover lets the receivers clear what the last run left, then the car is
// made active so that it can take part when OnStartGame and the run messages go out.
void KorvaneGameplay::SwitchToStart() {
    BroadcastToLevelAndEnvironment("OnGameover");
    if (engine::Object* car = playerObject.Get()) {
        car->SetActive(true);
    }
    BroadcastToLevelAndEnvironment("OnStartGame");
    BroadcastFromLevelRoot("ShiftPlayerForward");
    BroadcastFromLevelRoot("OnStartPlayerRun");
}

void KorvaneGameplay::SwitchToOffgame() {
    // The live-news label comes with the in-race display's own component.
    if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
        tutorial->CheckTutorialEnded();
    }
    // Timers go to -1, the value used in this class for one that is not running, so a swap or
    // turbo end left from the race does not fire in the menus.
    boosts.carChangedTimer = -1.0f;
    boosts.carTurboTimer = -1.0f;
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->StopSpeech();
        sounds->ResetIngameMusic();
    }
    StopBlinkSound();
    isPlayerSpecialCar = false;
    // Has to come before specialCarInUse is cleared, as the test reads it, and while playerObject
    // still names the tank.
    if (specialCarInUse == CarId::Tank) {
        SendToPlayer("OnDestroyTankArea");
    }
    specialCarInUse = CarId::None;
    if (const KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->GetObject().SendMessage("PlayOffGameMusic", engine::SendOptions::DontRequireReceiver);
    }
    BroadcastToLevelAndEnvironment("OnGameover");
    // The car is switched off last, after the messages above that are meant for it.
    if (engine::Object* car = playerObject.Get()) {
        car->SetActive(false);
    }
}

void KorvaneGameplay::BroadcastToLevelAndEnvironment(std::string_view message) const {
    BroadcastFromLevelRoot(message);
    // An environment that hangs under the level root has heard it already; each receiver hears it once.
    engine::Object* root = environmentSceneGo.Get();
    const LevelRoot* level = LevelRoot::Instance();
    bool underLevel = false;
    // Climbs from the environment root through its parents. Without a level root the loop does not
    // run, underLevel stays false and the environment gets the message directly.
    for (const engine::Object* o = root; o != nullptr && level != nullptr; o = o->Parent()) {
        underLevel = underLevel || o == &level->GetObject();
    }
    if (root != nullptr && !underLevel) {
        root->BroadcastMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

void KorvaneGameplay::BroadcastFromLevelRoot(std::string_view message) const {
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->Broadcast(message);
    }
}

// Defined in this source file, so the calls here instantiate it. A call from another source file
// would need the definition moved to a header or an explicit instantiation.
template <class A>
void KorvaneGameplay::BroadcastFromLevelRoot(std::string_view message, const A& arg) const {
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->Broadcast(message, arg);
    }
}

// ---- Countdown ----------------------------------------------------------------------------------------------

void KorvaneGameplay::OnInitGameplayTime() {
    // A continued run keeps its coins and counts one more continue; a different start clears the
    // run's totals. The score begins again at 0 in both cases.
    if (restartFromSaveMe) {
        ++saveMeCounter;
    } else {
        saveMeCounter = 0;
        coinsForSession = 0;
        coinsPicked = 0;
        specialVehicleRuns = 0;
    }
    scoreForSession = 0;
    // A clear still pending from an earlier start is stopped first. Otherwise it could drop the
    // flag before the new half second is over.
    StopSequence("ClearRestartFromSaveMe");
    StartSequence(ClearRestartFromSaveMe(), "ClearRestartFromSaveMe");
    // A distance of exactly 0 marks a car that has not driven yet. Only then are the checkpoint
    // count, the car timers and the recorded grants reset, so a continued run keeps them.
    const bool freshRun = PlayerKinematics().Distance() == 0.0f;
    if (freshRun) {
        countdown.checkpointCounter = 0;
        boosts.carChangedTimer = -1.0f;
        boosts.carTurboTimer = -1.0f;
        checkpointGrants.clear();
        if (UISharedData* shared = SharedData()) {
            shared->OnRestartRace();
        }
    }
    // Back to 1 at each start. OnEquipBooster raises them to 2, so boosters have to be equipped
    // after this call or their effect is lost.
    moneyMultiplier = 1;
    expMultiplier = 1;
    countdown.InitGameplayTime();
    // Counted up only after InitGameplayTime, which on a fresh run therefore still works with a
    // counter of 0.
    if (freshRun) {
        ++countdown.checkpointCounter;
    }
    boosts.isMagnetActive = false;
    boosts.isBoltMagnetActive = false;
    StopBlinkSound();
}

engine::Sequence KorvaneGameplay::ClearRestartFromSaveMe() {
    // The flag stays up for half a second, so code that asks shortly after the start can still
    // tell a continued run from a new one.
    co_await engine::WaitSeconds{0.5f};
    restartFromSaveMe = false;
}

void KorvaneGameplay::StartReadyGoSequence() {
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (tutorial != nullptr) {
        // Input is given back before the tutorial test, so both the tutorial run and the normal
        // start begin with working controls.
        tutorial->SetDeactivatePlayerInputs(false);
    }
    faces::Face<faces::IUIIngamePage>::Get().DectivateTapToContinue();
    if (tutorial != nullptr && tutorial->TutorialActive()) {
        tutorial->Initialize();  // the tutorial run takes over; its end starts the sequence again
        return;
    }
    if (const KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->GetObject().SendMessage("PlayGeneralInterfaceSound", KorvaneInterfaceSounds::InterfaceSoundsType::Ready,
                                        engine::SendOptions::DontRequireReceiver);
    }
    if (engine::Object* page = faces::Face<faces::IUIManager>::Get().ActivePageObject()) {
        page->SendMessage("SetProgressBarVisibility", true, engine::SendOptions::DontRequireReceiver);
    }
    // Without a loader the text key itself is shown, so the flyer still plays and its end still
    // starts the next step.
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    const std::string text = data != nullptr ? data->GetLocaleString("item_ready") : std::string("item_ready");
    // The ready flyer's end goes to the screens' root, which starts the go flyer.
    faces::Face<faces::IUIManager>::Get().PlayTextFlyer("SimpleFlyer", {}, text,
                                                         faces::Face<faces::IUIRoot>::Get().RootObject(), "OnReadyEnded");
    // Placed after the tutorial's early return, so the equipped boosters are activated for the
    // race and not for the tutorial run.
    KorvaneBooster::Instance().ActivateEquippedBoosters();
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->SpawnTrafficRandomly(0.0f, 4, 28.0f);  // the first cars, before the rules place any
    }
}

void KorvaneGameplay::RaceStarted() {
    countdown.gameplaystarted = true;
    // In a game that played the tutorial, the bolts collected and a turbo still running are
    // carried into the race; otherwise both start empty.
    if (!TutorialWasActive()) {
        boosts.turboCounter = 0;
        boosts.turboRatio = -1.0f;
    }
    countdown.checkpointCounter = 0;
    boosts.truckTurboRatio = -1.0f;
    countdown.freezeGameplayTimeTimer = race::detail::GameplayCountdown::kFreezeSeconds;
    OnUpdateGameplayTime(true);
    countdown.gameplaystarted = true;
    // Replaces what OnUpdateGameplayTime has just worked out: the time left, the initial time and
    // the time shown all begin at the same first entry.
    countdown.gameplayTime = countdown.FirstEntry();
    countdown.initGameplayTime = countdown.gameplayTime;
    countdown.checkpointShowTime = countdown.gameplayTime;
    // The start boosters work once. OnEquipBooster sets the flags and they are cleared here after
    // use. This comes after gameplaystarted is set, because ExtendGameplay and ChangePlayerCar
    // choose their path by it.
    if (startWithTurbo) {
        ActivateTurbo();
        startWithTurbo = false;
    }
    if (startWithSpecialCar) {
        RandomSpecialCar();
        startWithSpecialCar = false;
    }
    // The spawner's special-vehicle counters, the enemies manager's forcing and multipliers and the
    // location mission's demands on them come with the traffic and the pursuers.
}

void KorvaneGameplay::OnUpdateGameplayTime(bool justStarted) {
    // The start of a race also passes through this method, but it is not a checkpoint: the page is
    // not told and no grant is recorded.
    if (!justStarted) {
        resumeEndTimeSound = false;
        if (engine::Object* page = faces::Face<faces::IUIManager>::Get().ActivePageObject()) {
            page->SendMessage("OnTimeSaved", XOL::Core::Truncation::ToInt32(countdown.gameplayTime),
                              engine::SendOptions::DontRequireReceiver);
        }
    }
    // Read before the update so that the grant holds the time on both sides of it. With 5 seconds
    // left before and 25 after, the pair is 5 and 25, a gain of 20.
    const float secondsLeft = countdown.gameplayTime;
    countdown.UpdateGameplayTime(justStarted);
    if (!justStarted) {
        checkpointGrants.push_back({secondsLeft, countdown.gameplayTime});
    }
    if (justStarted) {
        SendToPlayer("OnTutorialEnd");
    }
}

bool KorvaneGameplay::CheckpointCheck() const {
    const KorvaneSpawnManager* spawner = spawnManager.Get();
    if (spawner == nullptr || spawner->NextCheckpointPosition() < 0.0f) {
        return false;  // no checkpoint ahead
    }
    // With the checkpoint at 1000 and the car at 850, the gap of 150 gives true; at 900 the gap of
    // 100 gives false. StepCountdown passes the answer on to the countdown's step.
    return spawner->NextCheckpointPosition() - PlayerKinematics().Distance() > kHurryDistance;
}

void KorvaneGameplay::Update() {
    // The master clock's step is used, whose multiplier the slow motion changes, so the countdown
    // and the boosts slow down together with the action.
    const float dt = TimeManager::Master().DeltaTime();
    // A dead player's countdown stands still, while the boosts below go on running out.
    if (countdown.gameplaystarted && !PlayerKinematics().PlayerIsDead()) {
        StepCountdown(dt);
    }
    StepBoosts(dt);
    ReportRunFrame(dt);
}

void KorvaneGameplay::LateUpdate() {
    if (UISharedData* shared = SharedData()) {
        shared->UpdateSharedData();
    }
}

void KorvaneGameplay::StepCountdown(float dt) {
    // The countdown is stepped even when frozen and is told so by a flag; the events it returns
    // are handled in the same way.
    const bool frozen = (stopTimeDuringSpecialCars && isPlayerSpecialCar) || TutorialActive();
    const auto events = countdown.Step(dt, frozen, CheckpointCheck(), PlayerKinematics().TurboOn());
    if (events.playHurry) {
        if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
            sounds->PlaySpeech(KorvaneSounds::Speech::Hurry);
        }
    }
    if (events.playEndingSound) {
        if (const KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
            sounds->GetObject().SendMessage("PlayEndingTimeSound", engine::SendOptions::DontRequireReceiver);
        }
    }
    if (events.timeEnded) {
        Log("time ended");
        BroadcastFromLevelRoot("OnTimeEnded");
    }
}

void KorvaneGameplay::ReportRunFrame(float dt) const {
    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    // The missions get no frames during a pause or the tutorial, so neither adds to their counts.
    if (missions == nullptr || TimeManager::Master().IsPaused() || TutorialActive()) {
        return;
    }
    const faces::IPlayerKinematics& car = PlayerKinematics();
    KorvaneSingleRunMissions::RunFrame frame;
    frame.deltaTime = dt;
    const engine::Object* carObject = playerObject.Get();
    const NeverendingPlayer* runner = carObject != nullptr ? carObject->GetComponent<NeverendingPlayer>() : nullptr;
    // The runner knows the metres of this session. A car without that component reports its own
    // total distance.
    frame.sessionDistance = runner != nullptr ? runner->SessionMeters() : car.Distance();
    frame.lane = car.CurrentLane();
    frame.inAir = car.IsOnAir();
    frame.inUSADraft = car.InUSADraft();
    frame.specialVehicle = specialCarInUse;
    const UISharedData* shared = SharedData();
    frame.interfaceDistance = shared != nullptr ? static_cast<float>(shared->InterfaceDistance()) : 0.0f;
    missions->CountRunFrame(frame);
}

// ---- Continue offer -----------------------------------------------------------------------------------------

void KorvaneGameplay::ResumeAfterContinue(std::int32_t extraSeconds) {
    // The countdown is continued first, so the car and the other receivers find it already updated
    // when the messages tell them to go on.
    countdown.Continue(extraSeconds);
    SendToPlayer("OnStartRunning");
    BroadcastFromLevelRoot("PlayerIsResurrected");
}

void KorvaneGameplay::OnSaveMeTimePressed(std::int32_t extraSeconds) { ResumeAfterContinue(extraSeconds); }

void KorvaneGameplay::OnSaveMeHelpingHandPressed(std::int32_t extraSeconds) {
    ResumeAfterContinue(extraSeconds);
    PlayerKinematics().SetKeepSpeedTimer(2.0f);
}

void KorvaneGameplay::OnSaveMeBoltPressed(std::int32_t extraSeconds) {
    ResumeAfterContinue(extraSeconds);
    faces::IUIIngamePage& page = faces::Face<faces::IUIIngamePage>::Get();
    // Shows and sounds the three bolts one after the other, as if they had been collected, without
    // reporting them to the missions. The counter is then emptied and a turbo starts, as after a
    // real third bolt.
    for (int bolt = 1; bolt <= 3; ++bolt) {
        page.OnTurboBonusCollected(bolt);
        if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
            sounds->PlayTurboBonusCollected(bolt);
        }
    }
    boosts.turboCounter = 0;
    if (const engine::Object* car = playerObject.Get()) {
        // Sent before the turbo starts; StepBoosts sends the matching
        // RestoreDistancesForSpecialCar when the turbo ends.
        GetObject().SendMessage("SaveDistancesForSpecialCar", car->GetTransform().Position().z,
                                engine::SendOptions::DontRequireReceiver);
    }
    ActivateTurbo();
}

// ---- Pick-ups -----------------------------------------------------------------------------------------------

void KorvaneGameplay::OnBonusCollected(BonusBehaviour::BonusData bonus) {
    using Kind = KorvaneObjectsPool::ObjectType;
    // Pick-ups touched after the player's death count for nothing: no coins, no mission event and
    // no sound.
    if (PlayerKinematics().PlayerIsDead()) {
        return;
    }
    KorvaneSounds* sounds = KorvaneSounds::Instance();
    switch (bonus.type) {
        case Kind::BonusTurbo: {
            if (sounds != nullptr) {
                sounds->PlaySpeech(KorvaneSounds::Speech::Bolt);
            }
            BroadcastFromLevelRoot("OnGenericMissionEvent", MissionType::CollectBolt);
            // The third bolt is shown before it is spent. From 2 the counter goes to 3, the third
            // indicator and its sound play, then the counter drops to 0 and the turbo starts.
            ++boosts.turboCounter;
            if (boosts.turboCounter <= 3) {
                faces::Face<faces::IUIIngamePage>::Get().OnTurboBonusCollected(boosts.turboCounter);
                if (sounds != nullptr) {
                    sounds->PlayTurboBonusCollected(boosts.turboCounter);
                }
            }
            if (boosts.turboCounter >= 3) {
                boosts.turboCounter = 0;
                if (const engine::Object* car = playerObject.Get()) {
                    GetObject().SendMessage("SaveDistancesForSpecialCar", car->GetTransform().Position().z,
                                            engine::SendOptions::DontRequireReceiver);
                }
                ActivateTurbo();
            }
            break;
        }
        case Kind::BonusMoney:
        case Kind::BonusMoneyBig: {
            const bool big = bonus.type == Kind::BonusMoneyBig;
            // The multiplier applies before the coins are counted, so 5 coins with the
            // double-coins booster add 10 to the totals and to the achievements. coinsPicked grows
            // only here, while coinsForSession also takes collision coins and police bounties.
            const std::int32_t coins = bonus.coinsToGain * moneyMultiplier;
            coinsPicked += coins;
            SetCoinsCollected(coinsForSession + coins);
            BroadcastFromLevelRoot("OnGenericMissionEvent", big ? MissionType::CollectBigCoins : MissionType::CollectCoins);
            if (sounds != nullptr) {
                sounds->PlayBonusCollected(big ? KorvaneSounds::Bonus::BigMoney : KorvaneSounds::Bonus::Money);
            }
            if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
                achievements->AchievementEvent(KorvaneAchievements::AchievementType::COINS_MEDIUM, static_cast<float>(coins));
                achievements->AchievementEvent(KorvaneAchievements::AchievementType::COINS_HARD, static_cast<float>(coins));
            }
            break;
        }
        case Kind::BonusMagnet:
            BroadcastFromLevelRoot("OnGenericMissionEvent", MissionType::CollectMagnet);
            boosts.StartMagnet();
            SendToPlayer("ActivateMagnetFx", true);
            if (sounds != nullptr) {
                sounds->PlayBonusCollected(KorvaneSounds::Bonus::Magnet);
            }
            break;
        case Kind::BonusShield:
            BroadcastFromLevelRoot("OnGenericMissionEvent", MissionType::CollectShield);
            if (sounds != nullptr) {
                sounds->PlayBonusCollected(KorvaneSounds::Bonus::Shield);
            }
            // The shield's state is held by the car and not by this class, which is why
            // ChangePlayerCar has to carry it over from the old car to the new one.
            SendToPlayer("OnShieldActive", true);
            break;
        default: break;
    }
}

// ---- Boosters and boosts ------------------------------------------------------------------------------------

void KorvaneGameplay::OnEquipBooster(BoosterType booster) {
    switch (booster) {
        // The two start boosters only leave a flag here. RaceStarted acts on it, once the
        // countdown is running.
        case BoosterType::Turbo: startWithTurbo = true; break;
        case BoosterType::SpecialCar:
            startWithSpecialCar = true;
            // Outlives startWithSpecialCar: as long as it is set, ChangePlayerCar adds
            // specialCarBoostTime to a vehicle's time. StepBoosts clears it when a turbo ends in a
            // special vehicle.
            wasStartWithSpecialCar = true;
            break;
        case BoosterType::DoubleCoins: moneyMultiplier = 2; break;
        case BoosterType::DoubleExp: expMultiplier = 2; break;
        // Every run already starts with one bonus second at each checkpoint; the booster doubles it.
        case BoosterType::MoreCheckpointTime: countdown.boosterMoreCheckpointTimeSeconds = 2; break;
        default: break;  // the car takes the shield; the packs are spent in the shop
    }
}

void KorvaneGameplay::ActivateTurbo() {
    if (isPlayerSpecialCar) {
        StopBlinkSound();
        SendToPlayer("ActivateBlink", true);
    } else if (TutorialActive()) {
        if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
            tutorial->OnTurboStarted();
        }
        if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
            // Worked out from the loader's value and not from the member, so several tutorial
            // turbos do not shorten it again and again: 5 seconds give 3.5 each time, not 3.5 and
            // then 2.45.
            turboDuration = data->GetTurboDuration() * 0.7f;  // kept for the rest of the game
        }
    }
    // Read after the tutorial branch, which may just have shortened it. The camera shake below
    // lasts for the same time.
    boosts.carTurboTimer = turboDuration;
    ExtendGameplay();
    boosts.turboRatio = 1.0f;
    faces::Face<faces::IUIIngamePage>::Get().OnTurboActive(true);
    // The slipstream boost is called off when a turbo begins, so the two do not run side by side.
    BroadcastFromLevelRoot("ActivateTruckTurbo", false);
    SendToPlayer("OnTurboActive", true);
    if (engine::Object* camera = cameraManager.Get()) {
        camera->SendMessage("StartShakeCamera", FollowCharacter::ShakeData(turboDuration, 0.4f, 0.5f),
                            engine::SendOptions::DontRequireReceiver);
    }
    // Stays in force until the boosts' step reports trafficBack or the Racing state is entered;
    // both put the multiplier back to 1.
    SetTrafficMultiplier(0.002f);
}

void KorvaneGameplay::ExtendGameplay() {
    // Not in a game that played the tutorial: its last truck jump's boost may end while the ready-go after it
    // runs, and a countdown started then would place the first checkpoint from the tutorial's distance.
    if (!countdown.gameplaystarted && !TutorialWasActive()) {
        // The cleared wasgameplaystarted records that a boost started the countdown, which lets
        // EndExtendGameplay stop it again.
        countdown.gameplaystarted = true;
        countdown.wasgameplaystarted = false;
    }
}

void KorvaneGameplay::EndExtendGameplay() {
    // Stops the countdown only if wasgameplaystarted is false, as ExtendGameplay leaves it after
    // starting the countdown itself.
    if (!countdown.wasgameplaystarted) {
        countdown.gameplaystarted = false;
    }
}

void KorvaneGameplay::OnTurboEnd() { boosts.turboRatio = -1.0f; }

void KorvaneGameplay::OnTruckTurboEnd() { boosts.truckTurboRatio = -1.0f; }

void KorvaneGameplay::ActivateTruckTurbo(bool active) {
    ExtendGameplay();
    if (active) {
        // A slipstream that is already running is not started afresh: a ratio of 0.4 stays at 0.4,
        // and the car does not hear the message a second time.
        if (boosts.truckTurboRatio < 0.0f) {
            boosts.truckTurboRatio = 1.0f;
            SendToPlayer("OnSlipstreamActive", true);
        }
        return;
    }
    boosts.truckTurboRatio = -1.0f;
    SendToPlayer("OnSlipstreamActive", false);
}

// Hands the boosts a snapshot of the values they depend on and carries out the events they report.
// The step changes its own timers and ratios, while the effects on the car, the page, the traffic
// and the sounds are made here.
void KorvaneGameplay::StepBoosts(float dt) {
    race::detail::GameplayBoosts::Context context;
    context.inSpecialCar = isPlayerSpecialCar;
    context.inTank = specialCarInUse == CarId::Tank;
    context.wasStartWithSpecialCar = wasStartWithSpecialCar;
    context.specialCarBoostTime = specialCarBoostTime;
    context.turboDuration = turboDuration;
    context.slipstreamDuration = slipstreamDuration;
    const auto events = boosts.Step(dt, context);
    using BlinkSound = race::detail::GameplayBoosts::BlinkSound;
    if (events.blinkSound == BlinkSound::Play) {
        PlayBlinkSound();
    } else if (events.blinkSound == BlinkSound::Stop) {
        StopBlinkSound();
    }
    if (events.blinkCar) {
        SendToPlayer("ActivateBlink", false);
    }
    if (events.tankDeactivated) {
        GetObject().SendMessage("OnTankActivated", false, engine::SendOptions::DontRequireReceiver);
    }
    // Handled before the end of the turbo. If both fall in one frame the swap comes first, so the
    // turbo's closing messages reach the new car, and isPlayerSpecialCar already tells of that
    // car.
    if (events.specialTimeOver) {
        if (countdown.gameplaystarted) {
            const faces::IPlayerKinematics& car = PlayerKinematics();
            if (car.IsJumping() || car.IsLifting()) {
                boosts.carChangedTimer = 0.1f;  // the swap waits for the landing
            } else {
                BackToDefaultCar();
            }
        } else {
            // Without a running countdown the car is swapped plainly, leaving out the sound and
            // the collision protection of BackToDefaultCar. The timer must then be cleared here,
            // as that method would have done it.
            OnChangeCarEvent({});
            boosts.carChangedTimer = -1.0f;
        }
    }
    // An empty optional means there is nothing to show in this frame. The test is for presence, so
    // a bar value of 0 is still passed on.
    if (events.turboBar) {
        faces::Face<faces::IUIIngamePage>::Get().OnTurboBarUpdate(*events.turboBar);
    }
    if (events.turboUpdate) {
        SendToPlayer("OnTurboUpdate", *events.turboUpdate);
    }
    if (events.trafficBack) {
        SetTrafficMultiplier(1.0f);
    }
    // True for each update below 0.3 and not only for the first, so the tutorial may be told
    // several times during one turbo.
    if (events.turboUpdate && *events.turboUpdate < 0.3f) {
        if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
            tutorial->CanSpawnTrucks();  // the tutorial's trucks may come
        }
    }
    // Gives back the distances saved before the turbo, then tells the car and the page. The bolt
    // indicators are emptied here, so they stay lit while the turbo lasts.
    if (events.turboEnded) {
        if (const engine::Object* car = playerObject.Get()) {
            GetObject().SendMessage("RestoreDistancesForSpecialCar", car->GetTransform().Position().z,
                                    engine::SendOptions::DontRequireReceiver);
        }
        if (isPlayerSpecialCar) {
            wasStartWithSpecialCar = false;
            StopBlinkSound();
        }
        SendToPlayer("OnTurboActive", false);
        faces::IUIIngamePage& page = faces::Face<faces::IUIIngamePage>::Get();
        page.OnTurboActive(false);
        page.ResetTurboIndicators();
        SendToPlayer("ActivateBlink", true);
    }
    if (events.truckTurboEnded) {
        // Goes through the method so that the ratio is reset and the car is told in one place.
        ActivateTruckTurbo(false);
    }
    if (events.magnetEnded) {
        SendToPlayer("ActivateMagnetFx", false);
    }
}

// ---- Statistics and lookups ---------------------------------------------------------------------------------

void KorvaneGameplay::ResetRunParameter() {
    slipstreamCounter = 0;
    maxCombo = 0;
    hitsCounter = 0;
    initboosters.fill(false);
}

// Slipstreams and hits add up, while the combo keeps its highest value: reports of 3, 7 and 5
// leave 7. For a booster the value is an index, and one outside the array is ignored.
void KorvaneGameplay::UpdateRunParameter(RunParameters parameter, std::int32_t value) {
    switch (parameter) {
        case RunParameters::Slipstream: slipstreamCounter += value; break;
        case RunParameters::MaxCombo: maxCombo = std::max(maxCombo, value); break;
        case RunParameters::HitsCount: hitsCounter += value; break;
        case RunParameters::Booster:
            if (value >= 0 && value < static_cast<std::int32_t>(initboosters.size())) {
                initboosters[static_cast<std::size_t>(value)] = true;
            }
            break;
    }
}

std::int32_t KorvaneGameplay::CurrentEnvironmentNumber() const {
    const KorvaneEnvironment* environment = EnvironmentManager();
    return environment != nullptr ? static_cast<std::int32_t>(environment->currentEnvironment) : 0;
}

// The centre lane, 2, is never the wrong one: in the USA lanes 0 and 1 are, in Asia lanes 3 and 4.
// Elsewhere, and without an environment, no lane is.
bool KorvaneGameplay::IsInWrongDirection(std::int32_t lane) const {
    const KorvaneEnvironment* environment = EnvironmentManager();
    if (environment == nullptr) {
        return false;
    }
    switch (environment->currentEnvironment) {
        case KorvaneEnvironment::Environments::USA: return lane < 2;
        case KorvaneEnvironment::Environments::Asia: return lane > 2;
        default: return false;
    }
}

// The numbers have to be used as they stand here: 1 is the JP list, 2 the NY list and 3 the USA
// list. Any other index, 0 and negative ones included, gives the EU list.
const std::vector<engine::Handle<engine::Object>>& KorvaneGameplay::GetCarsFromIndex(std::int32_t index) const {
    switch (index) {
        case 1: return Cars_JP;
        case 2: return Cars_NY;
        case 3: return Cars_USA;
        default: return Cars_EU;
    }
}

// Takes the new total and not an increase, so callers add to coinsForSession themselves. The
// message carries no number; it only tells the page that the total has changed.
void KorvaneGameplay::SetCoinsCollected(std::int32_t coins) {
    coinsForSession = coins;
    if (engine::Object* page = GetObject().GetWorld().Find("IngamePage")) {
        page->SendMessage("UpdateIngameCoinsText", engine::SendOptions::DontRequireReceiver);
    }
}

std::int32_t KorvaneGameplay::CreditCoinsForCollision(engine::Vector3 worldPosition, std::int32_t coins, bool waterfall) {
    // The amount after the multiplier is used for the total, the display and the return value
    // alike, so the caller must not multiply it again.
    const std::int32_t gained = race::detail::GameplayScoring::CollisionCoins(coins, moneyMultiplier);
    SetCoinsCollected(coinsForSession + gained);
    faces::Face<faces::IUIIngamePage>::Get().ShowCoinsForCollision(worldPosition, gained, waterfall);
    return gained;
}

// Nothing here clears coinsForSession, so a second call in the same run would grant the same coins
// again. Without a current mission the coins are still granted, with 0 experience.
std::int32_t KorvaneGameplay::GrantRunEarnings() {
    std::int32_t experience = 0;
    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    if (DriverMission* mission = missions != nullptr ? missions->CurrentTierMission() : nullptr) {
        const UISharedData* shared = SharedData();
        mission->Reward().metersReward = shared != nullptr ? shared->InterfaceDistance() : 0;
        const SingleRunMissionsReward& reward = mission->Reward();  // read again: computed with that distance
        // A mission paid in coins pays them itself on the results; only its experience is the run's.
        const bool paysExperience = mission->GetRewardType() == SingleRunMissionsReward::RewardType::Exp;
        // With 40 for the metres, 25 for the mission and a multiplier of 2 the run gives (40 + 25)
        // × 2 = 130; if the mission pays coins it gives 80. A negative mission value counts as 0.
        experience = (reward.expPerMeters + (paysExperience ? std::max(reward.expPerMission, 0) : 0)) * expMultiplier;
    }
    PlayerPersistentData::Instance().GrantEarnings(coinsForSession, experience);
    engine::Log::Info(kLog, "run earnings saved: " + std::to_string(coinsForSession) + " coins, " +
                                std::to_string(experience) + " experience");
    return experience;
}

void KorvaneGameplay::CreditPoliceBounty() {
    constexpr std::int32_t bounty = race::detail::GameplayScoring::kPoliceBounty;
    // The bounty is a fixed sum: moneyMultiplier does not apply to it, unlike pick-ups and
    // collision coins.
    SetCoinsCollected(coinsForSession + bounty);
    if (KorvaneSpawnManager* spawner = GetComponent<KorvaneSpawnManager>()) {
        spawner->CountPoliceCoins(bounty);
    }
}

// Callers need no null test: without a car, or with one that has no kinematics, they get the
// Absent object. The reference belongs to the car of this moment, so it must be fetched again
// after a swap.
faces::IPlayerKinematics& KorvaneGameplay::PlayerKinematics() const {
    if (const engine::Object* car = playerObject.Get()) {
        if (auto* kinematics = car->GetComponent<faces::IPlayerKinematics>()) {
            return *kinematics;
        }
    }
    return faces::IPlayerKinematics::Absent();
}

engine::Camera* KorvaneGameplay::MainCamera() const {
    // The camera is looked up by tag only while the stored handle is empty, which spares later
    // calls the search. If none is found, the result is null and the next call tries again.
    if (mainCamera.Get() == nullptr) {
        if (const engine::Object* camera = GetObject().GetWorld().FindWithTag("MainCamera")) {
            if (auto* component = camera->GetComponent<engine::Camera>()) {
                mainCamera = component->HandleAs<engine::Camera>();
            }
        }
    }
    return mainCamera.Get();
}

KorvaneEnvironment* KorvaneGameplay::EnvironmentManager() const {
    if (KorvaneEnvironment* environment = environmentManager.Get()) {
        return environment;
    }
    // Start stores the handle, so a call before that still finds the component on the same object.
    return GetComponent<KorvaneEnvironment>();
}

UISharedData* KorvaneGameplay::SharedData() const { return UISharedData::Instance(); }

// ---- Small helpers ------------------------------------------------------------------------------------------

void KorvaneGameplay::PlayBlinkSound() {
    engine::AudioSource* blink = blinkCarSource.Get();
    // A loop that is already sounding is left alone, so a repeated request does not start it from
    // the beginning.
    if (blink != nullptr && !blink->IsPlaying() && blink->Clip() != nullptr) {
        // Entering Paused may have turned the volume down to 0, so it is set again before playing.
        blink->SetVolume(1.0f);
        if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
            manager->PlaySource(*blink, false);
        } else {
            blink->Play();
        }
    }
}

void KorvaneGameplay::StopBlinkSound() {
    if (engine::AudioSource* blink = blinkCarSource.Get(); blink != nullptr && blink->IsPlaying()) {
        blink->Stop();
    }
}

// The receiver is the car playerObject names at the moment of the call. Around a swap this decides
// who hears it: before ChangePlayerCar it is the old car, after it the new one. Without a car the
// message is dropped.
void KorvaneGameplay::SendToPlayer(std::string_view message) const {
    if (engine::Object* car = playerObject.Get()) {
        car->SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

template <class A>
void KorvaneGameplay::SendToPlayer(std::string_view message, const A& arg) const {
    if (engine::Object* car = playerObject.Get()) {
        car->SendMessage(message, arg, engine::SendOptions::DontRequireReceiver);
    }
}

void KorvaneGameplay::SetTrafficMultiplier(float multiplier) const {
    // The handle is filled by FindRunReferences; until then a call has no effect.
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->turboTrafficMultiplier = multiplier;
    }
}

bool KorvaneGameplay::TutorialActive() const {
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    return tutorial != nullptr && tutorial->TutorialActive();
}

// Unlike TutorialActive, this stays true after the tutorial has ended. RaceStarted and
// ExtendGameplay use it to treat boosts left over from the tutorial differently.
bool KorvaneGameplay::TutorialWasActive() const {
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    return tutorial != nullptr && (tutorial->TutorialActive() || tutorial->WasTutorialActive());
}

void KorvaneGameplay::Log(std::string_view text) const {
    if (logIsEnabled) {
        engine::Log::Info(kLog, std::string("### KorvaneGameplay - ") + std::string(text));
    }
}

// ---- Cars ---------------------------------------------------------------------------------------------------

namespace {

// What SetupSpecialCar needs for one vehicle. A row's place in the table is its transform type, so
// rows must not be reordered: type 1 is the tank, made from carsList[2]. Template 0 is the car
// InitializeGameplay creates.
struct SpecialVehicle {
    KorvaneGameplay::CarId car;
    std::size_t templateIndex;  // in carsList
    KorvaneSounds::Speech speech;
    KorvaneSounds::GeneralGameSounds sound;
    MissionType mission;
    bool magnets;  // coins and bolts are drawn to it
};

// By truck transform type (Bigfoot 0 ... Plane 4).
constexpr std::array<SpecialVehicle, 5> kSpecialVehicles = {{
    {KorvaneGameplay::CarId::Bigfoot, 1, KorvaneSounds::Speech::Bigfoot, KorvaneSounds::GeneralGameSounds::StartBigfoot,
     MissionType::UseBigfoot, false},
    {KorvaneGameplay::CarId::Tank, 2, KorvaneSounds::Speech::Tank, KorvaneSounds::GeneralGameSounds::StartTank,
     MissionType::UseTank, true},
    {KorvaneGameplay::CarId::Firetruck, 3, KorvaneSounds::Speech::FiretruckEnter,
     KorvaneSounds::GeneralGameSounds::StartBigfoot, MissionType::UseFiretruck, true},
    {KorvaneGameplay::CarId::Ufo, 4, KorvaneSounds::Speech::UFOEnter, KorvaneSounds::GeneralGameSounds::StartBigfoot,
     MissionType::UseUFo, false},
    {KorvaneGameplay::CarId::Plane, 5, KorvaneSounds::Speech::PlaneEnter,
     KorvaneSounds::GeneralGameSounds::StartBigfoot, MissionType::UsePlane, true},
}};

// Vehicles that get StartFlying when they are entered and whose successor gets OnFlyingEnded when
// the player returns to the own car.
bool IsFlying(KorvaneGameplay::CarId car) {
    return car == KorvaneGameplay::CarId::Ufo || car == KorvaneGameplay::CarId::Plane;
}

}  // namespace

// Prepares the effects of a special vehicle and returns a new instance of it, or null if the type
// has no row or no template. The caller still has to set isPlayerSpecialCar, give the instance its
// parent and tag, and pass it to ChangePlayerCar.
engine::Object* KorvaneGameplay::SetupSpecialCar(std::int32_t transformType) {
    if (const engine::Object* car = playerObject.Get()) {
        GetObject().SendMessage("SaveDistancesForSpecialCar", car->GetTransform().Position().z,
                                engine::SendOptions::DontRequireReceiver);
    }
    if (stopTimeDuringSpecialCars) {
        if (engine::Object* page = GetObject().GetWorld().Find("IngamePage")) {
            page->SendMessage("OnLaunchTimeStoppedFlyer", engine::SendOptions::DontRequireReceiver);
        }
    }
    if (const KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        resumeEndTimeSound = true;
        sounds->GetObject().SendMessage("PauseEndingTimeSound", true, engine::SendOptions::DontRequireReceiver);
    }
    if (transformType < 0 || transformType >= static_cast<std::int32_t>(kSpecialVehicles.size())) {
        return nullptr;
    }
    const SpecialVehicle& vehicle = kSpecialVehicles[static_cast<std::size_t>(transformType)];
    // A cars list shorter than the table gives null here, so the case is logged below like an
    // empty entry.
    const engine::Object* original =
        vehicle.templateIndex < carsList.size() ? carsList[vehicle.templateIndex].Get() : nullptr;
    if (original == nullptr) {
        engine::Log::Error(kLog, "no template for the special vehicle of transform type " +
                                     std::to_string(transformType));
        return nullptr;
    }
    // Set only once the template is known to exist, so a missing one does not leave the id of a
    // vehicle that was never made.
    specialCarInUse = vehicle.car;
    // The magnet of such a vehicle belongs to the vehicle and not to a timer, which is therefore
    // set to not running. OnChangeCarEvent turns both flags off on the way back.
    if (vehicle.magnets) {
        boosts.isMagnetActive = true;
        boosts.isBoltMagnetActive = true;
        boosts.magnetBonusTimer = -1.0f;
    }
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlaySpeech(vehicle.speech);
        sounds->PlayGeneralGameSound(vehicle.sound);
    }
    if (vehicle.car == CarId::Tank) {
        boosts.tankActivateFlag = true;
        // playerObject has not moved on yet, so this switches the effect off on the car being
        // left.
        SendToPlayer("ActivateMagnetFx", false);
        GetObject().SendMessage("OnTankActivated", true, engine::SendOptions::DontRequireReceiver);
    }
    faces::Face<faces::IUIIngamePage>::Get().ActivateSpecialPowerText(true, transformType);
    engine::Object& created = GetObject().GetWorld().Instantiate(*original);
    BroadcastFromLevelRoot("OnGenericMissionEvent", vehicle.mission);
    return &created;
}

// Swaps in both directions: the effects of the car being left are ended or those of the vehicle
// prepared, then the instance is made and handed to ChangePlayerCar, and only then do the jump and
// flying messages go out, so that the new car receives them.
void KorvaneGameplay::OnChangeCarEvent(engine::Vector3 position) {
    const bool zero = position.SqrMagnitude() < kZeroPositionSqr;
    if (isPlayerSpecialCar == !zero) {
        return;  // a special vehicle only swaps back (zero), the own car only swaps in (a ramp's position)
    }
    // Kept because the way back clears specialCarInUse, while the flying test at the end still has
    // to know which vehicle was left.
    const CarId leaving = specialCarInUse;
    engine::Object* created = nullptr;
    if (isPlayerSpecialCar) {
        if (leaving != CarId::None) {
            if (const engine::Object* car = playerObject.Get()) {
                GetObject().SendMessage("RestoreDistancesForSpecialCar", car->GetTransform().Position().z,
                                        engine::SendOptions::DontRequireReceiver);
            }
        }
        if (resumeEndTimeSound) {
            if (const KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
                sounds->GetObject().SendMessage("PauseEndingTimeSound", false, engine::SendOptions::DontRequireReceiver);
            }
        }
        resumeEndTimeSound = false;
        faces::Face<faces::IUIIngamePage>::Get().ActivateSpecialPowerText(false, kTransformNone);
        if (leaving == CarId::Tank) {
            // Has to be sent here, while playerObject still names the tank.
            SendToPlayer("OnDestroyTankArea");
        }
        boosts.isMagnetActive = false;
        boosts.isBoltMagnetActive = false;
        // Cleared before ChangePlayerCar, which reads it to tell the own car from a special
        // vehicle.
        specialCarInUse = CarId::None;
        // The own car is made anew from the template remembered by CreatePlayerCarByRef, so its
        // running state has to come from ChangePlayerCar.
        if (const engine::Object* selected = carSelectedRef.Get()) {
            created = &GetObject().GetWorld().Instantiate(*selected);
        }
        if (engine::Object* page = GetObject().GetWorld().Find("IngamePage")) {
            page->SendMessage("OnDestroyTimeStoppedFlyer", engine::SendOptions::DontRequireReceiver);
        }
    } else {
        created = SetupSpecialCar(PlayerKinematics().TransformInto());
    }
    if (created == nullptr) {
        engine::Log::Error(kLog, "no car to swap to; the current car stays");
        return;
    }
    isPlayerSpecialCar = !isPlayerSpecialCar;
    if (isPlayerSpecialCar) {
        ++specialVehicleRuns;
    }
    if (LevelRoot* level = LevelRoot::Instance()) {
        created->SetParent(&level->GetObject());
    }
    // ChangePlayerCar looks for the old car by the Player tag. An instance that brought the tag
    // along from its template could be found in its place.
    created->SetTag("Untagged");
    ChangePlayerCar(*created, position);
    if (!zero) {
        SendToPlayer("CompleteJump", 10.0f);
    }
    // Only the return from a flying vehicle to the own car ends the flight; the message goes to
    // the own car, which is the current one by now.
    if (IsFlying(leaving) && specialCarInUse == CarId::None) {
        SendToPlayer("OnFlyingEnded");
    }
    if (IsFlying(specialCarInUse)) {
        SendToPlayer("StartFlying");
        SendToPlayer("FastEndJump");
    }
}

// Makes newCar the player's car: it reads the old car's state, chooses position and speed, hands
// over, moves playerObject on and then informs the road, the level and the screens. Reading must
// come before the hand-over, and the messages to the player after playerObject has changed.
void KorvaneGameplay::ChangePlayerCar(engine::Object& newCar, engine::Vector3 position) {
    engine::World& world = GetObject().GetWorld();
    engine::Object* oldCar = world.FindWithTag("Player");
    // The tag may already be on the new car, which must not hand over to itself. The stored handle
    // is the second choice; if that fails too, Read gets null and old.exists tells the cases below
    // apart.
    if (oldCar == &newCar) {
        oldCar = nullptr;
    }
    if (oldCar == nullptr) {
        oldCar = playerObject.Get() != &newCar ? playerObject.Get() : nullptr;
    }
    const race::detail::PlayerCarSwap::OldCar old = race::detail::PlayerCarSwap::Read(oldCar);
    const bool zero = position.SqrMagnitude() < kZeroPositionSqr;
    engine::Vector3 start = old.position;
    engine::Vector3 velocity{};
    if (zero) {
        const std::string page = faces::Face<faces::IUIManager>::Get().ActivePageName();
        // On the way back the new car takes the old position. It moves on at 60 along z only if
        // the old one was alive and not stopping and one of these two pages is open; otherwise it
        // starts at rest.
        if (old.exists && !old.dead && !old.stopping && (page == "IngamePage" || page == "RewardPage")) {
            velocity = {0.0f, 0.0f, 60.0f};
        }
    } else {
        start = position;
        velocity = old.velocity;
        std::int32_t level = 0;
        if (const auto* data = UnlockingManager::Instance().GetSpecialCarData(specialCarInUse)) {
            level = data->level;
        }
        // For example, a base of 10 seconds, 2 per level, level 3 and a booster time of 5 give 10
        // + 6 + 5 = 21, or 16 without the booster. A vehicle without unlocking data counts as
        // level 0.
        boosts.carChangedTimer = specialCarTime + specialCarDeltaTime * static_cast<float>(level) +
                                 (wasStartWithSpecialCar ? specialCarBoostTime : 0.0f);
    }
    race::detail::PlayerCarSwap::HandOver(oldCar, newCar, old, start, velocity);
    // From here on SendToPlayer and PlayerKinematics mean the new car.
    playerObject = newCar.GetHandle();

    if (specialCarInUse != CarId::None) {
        BroadcastFromLevelRoot("OnPausePlayerEngine");
    }
    // The road follows the new car, and during a run starts it on its first branch.
    if (NeverendingTrackModified* track = NeverendingTrackModified::Instance()) {
        NeverendingPlayer* runner = newCar.GetComponent<NeverendingPlayer>();
        track->SetController(runner);
        if (runner != nullptr && faces::Face<faces::IUIManager>::Get().ActivePageName() == "IngamePage") {
            if (const auto first = track->FirstBranch()) {
                runner->StartRunning(first);
            }
        }
    }
    BroadcastFromLevelRoot("OnChangePlayerCar");
    faces::Face<faces::IUIRoot>::Get().OnChangePlayerCar();

    faces::IPlayerKinematics& car = PlayerKinematics();
    // In a running race the shield, the magnet effect and the turbo pass to the new car. Otherwise
    // the old car's death, stopping and speed do, so the swap does not bring a finished car back
    // to life.
    if (countdown.gameplaystarted) {
        SendToPlayer("OnChangePlayerEffect");
        SendToPlayer("OnShieldActive", old.shieldOn);
        if (boosts.isMagnetActive) {
            SendToPlayer("ActivateMagnetFx", true);
        }
        if (old.turboOn) {
            car.SetStartInTurbo(true);
        }
    } else if (old.exists) {
        car.SetPlayerIsDead(old.dead);
        car.SetPlayerIsStopping(old.stopping);
        car.SetPlayerOldSpeed(old.forwardSpeed);
        // The time ran out while the player was in a special vehicle: back in the own car on the
        // race page, the stop that had begun is carried on.
        if (specialCarInUse == CarId::None && countdown.gameplayTime <= 0.0f && zero &&
            faces::Face<faces::IUIManager>::Get().ActivePageName() == "IngamePage") {
            car.ResumeInStoppingState();
        }
    }
}

void KorvaneGameplay::BackToDefaultCar() {
    StopBlinkSound();
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::BackToCar);
    }
    // Cleared before the swap. The way back does not set it again, as ChangePlayerCar starts this
    // timer only for a position that is not zero.
    boosts.carChangedTimer = -1.0f;
    // Read now because the swap flips isPlayerSpecialCar, and ChangePlayerCar may have skipped
    // OnChangePlayerEffect, which it sends only during the countdown.
    const bool wasSpecial = isPlayerSpecialCar;
    OnChangeCarEvent({});
    // With no time left the car is set down at height 0, as the vehicle may have been in the air.
    // With time left the race goes on, and the car gets collision protection instead.
    if (countdown.gameplayTime <= 0.0f) {
        if (wasSpecial) {
            SendToPlayer("OnChangePlayerEffect");
        }
        if (engine::Object* car = playerObject.Get()) {
            engine::Vector3 p = car->GetTransform().Position();
            p.y = 0.0f;
            car->GetTransform().SetPosition(p);
        }
    } else {
        SendToPlayer("OnCollisionProtectionActivation", true);
    }
}

void KorvaneGameplay::RandomSpecialCar() {
    // The booster shop's choice of a transform truck belongs to the trucks; until they exist none is made,
    // and the run goes on in the player's own car rather than as a special vehicle without one.
    const std::int32_t chosen = kTransformNone;
    if (chosen == kTransformNone) {
        return;
    }
    engine::Object* created = SetupSpecialCar(chosen);
    if (created == nullptr) {
        return;
    }
    isPlayerSpecialCar = true;
    ++specialVehicleRuns;
    if (LevelRoot* level = LevelRoot::Instance()) {
        created->SetParent(&level->GetObject());
    }
    created->SetTag("Untagged");
    engine::Vector3 at = playerObject.Get() != nullptr ? playerObject.Get()->GetTransform().Position() : engine::Vector3{};
    if (at.SqrMagnitude() < kZeroPositionSqr) {
        at.z = 0.01f;  // the car's own position, told apart from the "swap back" zero
    }
    ChangePlayerCar(*created, at);
    if (IsFlying(specialCarInUse)) {
        SendToPlayer("StartFlying");
        SendToPlayer("FastEndJump");
    }
}

void KorvaneGameplay::CreatePlayerCarByRef(engine::Object* selected, engine::Object* base) {
    if (selected == nullptr) {
        engine::Log::Error(kLog, "no car template to create the player's car from");
        return;
    }
    // Remembered for the way back from a special vehicle, when OnChangeCarEvent makes the own car
    // from this template again.
    carSelectedRef = selected->GetHandle();
    // A null base keeps the one chosen before; CreatePlayerCar always passes null.
    if (base != nullptr) {
        carBaseSelectedRef = base->GetHandle();
    }
    engine::Object* parent = LevelRoot::Instance() != nullptr ? &LevelRoot::Instance()->GetObject() : nullptr;
    engine::Object& created = GetObject().GetWorld().Instantiate(*selected, parent);
    created.SetTag("Untagged");
    isPlayerSpecialCar = false;
    // The zero position means the own car: it takes over the old car's place, and no
    // special-vehicle timer is started.
    ChangePlayerCar(created, {});
}

void KorvaneGameplay::CreatePlayerCar(std::int32_t index) {
    // The index and the entry's handle are both tested before use. A bad one is logged, and the
    // current car and the remembered template stay as they are.
    if (index < 0 || static_cast<std::size_t>(index) >= carsList.size() ||
        carsList[static_cast<std::size_t>(index)].Get() == nullptr) {
        engine::Log::Error(kLog, "no car template " + std::to_string(index) + " in the cars list");
        return;
    }
    CreatePlayerCarByRef(carsList[static_cast<std::size_t>(index)].Get(), nullptr);
}
