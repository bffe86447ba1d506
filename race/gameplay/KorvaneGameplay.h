#pragma once

#include "faces/KorvaneGameplayTypes.h"
#include "race/detail/GameplayBoosts.h"
#include "race/detail/GameplayCountdown.h"
#include "race/detail/GameplayScoring.h"

#include "faces/GameDataTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "race/objects/BonusBehaviour.h"

class KorvaneEnvironment;
class KorvaneInterfaceSounds;
class KorvaneSpawnManager;
class UISharedData;
namespace faces {
class IPlayerKinematics;
}

// The race controller, on the object tagged "GameplayManagers" of the main scene for the whole life of the
// application. It owns the race state and the run flow, the countdown with its checkpoints, the turbo,
// the magnet and the swaps into and out of the special vehicles, the run's coins and statistics, and the
// loading of locations. It talks to the rest of the game mostly by messages: it answers the screens, the
// car, the pick-ups and the trucks, and broadcasts race events down the level root. The countdown and the
// boosts are kept by helpers it owns (race/detail/), and so is the run's scoring: the controller steps the
// distance and credits the coins of collisions, combos and the police itself, so a run pays with or without
// the in-race display, which only shows what was credited. The car is reached through its face.
class KorvaneGameplay final : public engine::Component, public KorvaneGameplayTypes {
public:
    using BoosterType = gamedata::BoosterType;
    using RunParameters = KorvaneGameplayTypes::RunParameters;

    /// Truck transform types (TruckBehaviour::TrasformType): Bigfoot 0, Tank 1, Firetruck 2, Ufo 3, Plane 4.
    static constexpr std::int32_t kTransformNone = -1;

    KorvaneGameplay();
    /// Copies the scene settings; the run's state starts afresh.
    KorvaneGameplay(const KorvaneGameplay& other);
    ~KorvaneGameplay() override;

    // Scene settings.
    float collisionProtectionTime = 1.0f;            // data; read by the player's car
    std::vector<engine::Handle<engine::Object>> carsList;  // 0 the default car, 1 bigfoot ... 5 plane
    float specialCarTime = 5.0f;                     // data "duration"
    float specialCarDeltaTime = 1.0f;                // data "delta_time"
    float specialCarBoostTime = 4.0f;                // data "boost_duration"
    std::shared_ptr<const engine::AudioClip> blinkCarSound;
    float coinsExponent = 2.0f;                      // slipstream coin reward (data)
    float coinsBase = 1.0f;
    float coinsStep = 1.0f;
    float helpingHandDistance = 30.0f;
    bool checkForDailyBonusAfterPause = false;
    std::vector<engine::Handle<engine::Object>> Cars_EU, Cars_NY, Cars_JP, Cars_USA;
    bool restartFromSaveMe = false;
    std::array<engine::Handle<engine::Object>, 6> slipstreamFX{};  // slipstreamFX_1 to slipstreamFX_6
    bool logIsEnabled = false;
    float turboDuration = 5.0f;
    float slipstreamDuration = 3.0f;

    static inline bool stopTimeDuringSpecialCars = false;
    static inline bool oldSystemActive = false;

    /// The controller that woke last and still exists, or null.
    [[nodiscard]] static KorvaneGameplay* Instance();

    // Messages.
    void LoadNewLevel(bool preload);
    void ReactivatePlayer();
    void ResetEnvironment();
    void OnGameover();
    void OnInitGameplayTime();
    void RaceStarted();
    void OnUpdateGameplayTime(bool justStarted);
    void OnSaveMeTimePressed(std::int32_t extraSeconds);
    void OnSaveMeBoltPressed(std::int32_t extraSeconds);
    void OnSaveMeHelpingHandPressed(std::int32_t extraSeconds);
    void OnBonusCollected(BonusBehaviour::BonusData bonus);
    void OnEquipBooster(BoosterType booster);
    void OnChangeCarEvent(engine::Vector3 position);
    void ActivateTruckTurbo(bool active);
    void EndExtendGameplay();
    void OnTurboEnd();
    void OnTruckTurboEnd();
    void ActivateTurbo();
    void BackToDefaultCar();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"LoadNewLevel", &KorvaneGameplay::LoadNewLevel>,
        engine::Answer<"ReactivatePlayer", &KorvaneGameplay::ReactivatePlayer>,
        engine::Answer<"ResetEnvironment", &KorvaneGameplay::ResetEnvironment>,
        engine::Answer<"OnGameover", &KorvaneGameplay::OnGameover>,
        engine::Answer<"OnInitGameplayTime", &KorvaneGameplay::OnInitGameplayTime>,
        engine::Answer<"RaceStarted", &KorvaneGameplay::RaceStarted>,
        engine::Answer<"OnUpdateGameplayTime", &KorvaneGameplay::OnUpdateGameplayTime>,
        engine::Answer<"OnSaveMeTimePressed", &KorvaneGameplay::OnSaveMeTimePressed>,
        engine::Answer<"OnSaveMeBoltPressed", &KorvaneGameplay::OnSaveMeBoltPressed>,
        engine::Answer<"OnSaveMeHelpingHandPressed", &KorvaneGameplay::OnSaveMeHelpingHandPressed>,
        engine::Answer<"OnBonusCollected", &KorvaneGameplay::OnBonusCollected>,
        engine::Answer<"OnEquipBooster", &KorvaneGameplay::OnEquipBooster>,
        engine::Answer<"OnChangeCarEvent", &KorvaneGameplay::OnChangeCarEvent>,
        engine::Answer<"ActivateTruckTurbo", &KorvaneGameplay::ActivateTruckTurbo>,
        engine::Answer<"EndExtendGameplay", &KorvaneGameplay::EndExtendGameplay>,
        engine::Answer<"OnTurboEnd", &KorvaneGameplay::OnTurboEnd>,
        engine::Answer<"OnTruckTurboEnd", &KorvaneGameplay::OnTruckTurboEnd>,
        engine::Answer<"ActivateTurbo", &KorvaneGameplay::ActivateTurbo>,
        engine::Answer<"BackToDefaultCar", &KorvaneGameplay::BackToDefaultCar>>{};

    // Run flow.
    /// The only entry to the state machine; a request for the current state does nothing.
    void ChangeState(GameplayStates newState);
    /// The ready-go sequence before the countdown starts.
    void StartReadyGoSequence();
    /// True when the next checkpoint is more than 120 world metres ahead of the car.
    [[nodiscard]] bool CheckpointCheck() const;

    // Cars.
    /// The selected car template (and the garage's base car, when given) becomes the player's car.
    void CreatePlayerCarByRef(engine::Object* selected, engine::Object* base);
    /// The same with entry index of carsList.
    void CreatePlayerCar(std::int32_t index);
    /// The special vehicle of a truck transform type, instantiated; null for a type outside 0..4.
    engine::Object* SetupSpecialCar(std::int32_t transformType);
    void RandomSpecialCar();
    void ChangePlayerCar(engine::Object& newCar, engine::Vector3 position);
    /// A boost taken while the countdown stands still keeps the race going until "EndExtendGameplay".
    void ExtendGameplay();
    /// The cars of a location index: 1 Asia, 2 NY, 3 USA, else Europe.
    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& GetCarsFromIndex(std::int32_t index) const;

    // Run statistics.
    void ResetRunParameter();
    void UpdateRunParameter(RunParameters parameter, std::int32_t value);
    [[nodiscard]] std::int32_t ExperienceMultiplier() const { return expMultiplier; }
    [[nodiscard]] std::int32_t CurrentEnvironmentNumber() const;
    /// True when the lane carries oncoming traffic in the current environment (lanes 0, 1 in the USA,
    /// 3, 4 in Asia).
    [[nodiscard]] bool IsInWrongDirection(std::int32_t lane) const;

    // Readings.
    [[nodiscard]] GameplayStates GameState() const { return gameState; }
    /// Every state the controller has been in, in order (the run report's record).
    [[nodiscard]] const std::vector<GameplayStates>& StateHistory() const { return stateHistory; }
    /// One passed checkpoint: the seconds that were left and the time it set.
    struct CheckpointGrant {
        float secondsLeft = 0.0f;
        float timeSet = 0.0f;
    };
    /// Every checkpoint passed, in order (the run report's record).
    [[nodiscard]] const std::vector<CheckpointGrant>& CheckpointGrants() const { return checkpointGrants; }
    [[nodiscard]] CarId CurrentSpecialCar() const { return specialCarInUse; }
    [[nodiscard]] bool Gameplaystarted() const { return countdown.gameplaystarted; }
    [[nodiscard]] float GameplayTime() const { return countdown.gameplayTime; }
    void SetGameplayTime(float seconds) { countdown.gameplayTime = seconds; }
    [[nodiscard]] float GameplayTimeForCheckpoint() const { return countdown.checkpointShowTime; }
    [[nodiscard]] float InitGameplayTime() const { return countdown.initGameplayTime; }
    [[nodiscard]] std::int32_t CheckpointCounter() const { return countdown.checkpointCounter; }
    [[nodiscard]] float FreezeGameplayTimeTimer() const { return countdown.freezeGameplayTimeTimer; }
    [[nodiscard]] std::int32_t TurboCounter() const { return boosts.turboCounter; }
    [[nodiscard]] bool IsTurboActive() const { return boosts.turboRatio >= 0.0f; }
    [[nodiscard]] float TurboRatio() const { return boosts.turboRatio; }
    [[nodiscard]] float TruckTurboRatio() const { return boosts.truckTurboRatio; }
    [[nodiscard]] float CarChangedTimer() const { return boosts.carChangedTimer; }
    [[nodiscard]] bool IsSpecialCarActive() const { return isPlayerSpecialCar; }
    [[nodiscard]] bool MagnetActive() const { return boosts.isMagnetActive; }
    [[nodiscard]] bool TankMagnetActive() const { return boosts.isBoltMagnetActive; }
    [[nodiscard]] std::int32_t SlipstreamRunCount() const { return slipstreamCounter; }
    [[nodiscard]] std::int32_t MaxRunCombo() const { return maxCombo; }
    [[nodiscard]] std::int32_t HitsRunCount() const { return hitsCounter; }
    [[nodiscard]] const std::array<bool, 8>& InitBoosters() const { return initboosters; }
    [[nodiscard]] float CollisionProtectionTime() const { return collisionProtectionTime; }
    [[nodiscard]] std::int32_t MoneyMultiplier() const { return moneyMultiplier; }
    [[nodiscard]] std::int32_t BoosterMoreCheckpointTimeSeconds() const {
        return countdown.boosterMoreCheckpointTimeSeconds;
    }
    [[nodiscard]] bool StartWithTurbo() const { return startWithTurbo; }
    [[nodiscard]] bool StartWithSpecialCar() const { return startWithSpecialCar; }
    [[nodiscard]] std::int32_t SaveMeCounter() const { return saveMeCounter; }
    [[nodiscard]] bool FirstTimeSaveMeShown() const { return firstTimeSaveMeShown; }
    void SetFirstTimeSaveMeShown(bool value) { firstTimeSaveMeShown = value; }
    [[nodiscard]] std::int32_t CoinsCollected() const { return coinsForSession; }
    /// The coins the run's picked-up coins paid (part of CoinsCollected).
    [[nodiscard]] std::int32_t CoinsPicked() const { return coinsPicked; }
    /// Special vehicles the player took in this run.
    [[nodiscard]] std::int32_t SpecialVehicleRuns() const { return specialVehicleRuns; }
    /// Stores the run's coins and tells the in-race page.
    void SetCoinsCollected(std::int32_t coins);
    /// A collision's, a combo step's or the helicopter's coins: coins × the run's money multiplier credited at
    /// once (a label cut short by the run's end keeps its coins), then shown as a label rising from the world
    /// point (spread sideways with `waterfall`). Returns the coins credited.
    std::int32_t CreditCoinsForCollision(engine::Vector3 worldPosition, std::int32_t coins, bool waterfall);
    /// A police car destroyed: its bounty credited and counted for the run's report.
    void CreditPoliceBounty();
    /// The run has ended: its coins and its experience (the tier mission's reward for the run's distance, times
    /// the experience multiplier) go into the player's record and are saved now, once per run, before any
    /// results screen shows them. Returns the experience granted.
    std::int32_t GrantRunEarnings();
    [[nodiscard]] std::int32_t CurrentRunScore() const { return scoreForSession; }
    void SetCurrentRunScore(std::int32_t score) { scoreForSession = score; }
    [[nodiscard]] bool IsBadGuyActive() const { return isBadGuyActive; }
    void SetIsBadGuyActive(bool value) { isBadGuyActive = value; }
    [[nodiscard]] bool IsHelicopterActive() const { return isHelicopterActive; }
    void SetIsHelicopterActive(bool value) { isHelicopterActive = value; }
    [[nodiscard]] engine::Object* BaseParkingLotCar() const { return carBaseSelectedRef.Get(); }
    [[nodiscard]] engine::Object* LastUsedCar() const { return carSelectedRef.Get(); }
    [[nodiscard]] const std::string& EnvPostfixLoaded() const { return envPostfixLoaded; }
    [[nodiscard]] engine::Object* EnvironmentSceneGo() const { return environmentSceneGo.Get(); }
    /// The player's car object (tagged "Player"), or null.
    [[nodiscard]] engine::Object* PlayerObject() const { return playerObject.Get(); }
    /// The car's driving component, or the absent car.
    [[nodiscard]] faces::IPlayerKinematics& PlayerKinematics() const;
    [[nodiscard]] engine::Camera* MainCamera() const;
    [[nodiscard]] KorvaneEnvironment* EnvironmentManager() const;
    /// The run's shared data (UISharedData::Instance()), or null.
    [[nodiscard]] UISharedData* SharedData() const;
    /// The blink warning's source, once the component has started.
    [[nodiscard]] engine::AudioSource* BlinkCarSource() const { return blinkCarSource.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    /// The run's distance and score, after every object's frame step so the car's distance is this frame's.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Start-up and locations.
    void InitializeGameplay();
    engine::Sequence LoadLevelSequence(bool preload, std::string suffix);
    void SendToActivePage(std::string_view message) const;
    void FindRunReferences();

    // State machine.
    void SwitchToStart();
    void SwitchToOffgame();
    /// "name" down the level root and down the environment root.
    void BroadcastToLevelAndEnvironment(std::string_view message) const;
    void BroadcastFromLevelRoot(std::string_view message) const;
    template <class A>
    void BroadcastFromLevelRoot(std::string_view message, const A& arg) const;

    // Per-frame steps.
    void StepCountdown(float dt);
    void StepBoosts(float dt);
    void ReportRunFrame(float dt) const;
    engine::Sequence ClearRestartFromSaveMe();

    // Continue offer.
    void ResumeAfterContinue(std::int32_t extraSeconds);

    // Sounds and messages to the car and the camera.
    void PlayBlinkSound();
    void StopBlinkSound();
    void SendToPlayer(std::string_view message) const;
    template <class A>
    void SendToPlayer(std::string_view message, const A& arg) const;
    void SetTrafficMultiplier(float multiplier) const;
    [[nodiscard]] bool TutorialActive() const;
    [[nodiscard]] bool TutorialWasActive() const;  // in this game (until the next Offgame), or still running
    void Log(std::string_view text) const;

    static inline engine::Handle<KorvaneGameplay> instance;

    race::detail::GameplayCountdown countdown;
    race::detail::GameplayBoosts boosts;

    GameplayStates gameState = GameplayStates::Offgame;
    std::vector<GameplayStates> stateHistory;
    std::vector<CheckpointGrant> checkpointGrants;
    engine::Handle<engine::Object> playerObject;
    CarId specialCarInUse = CarId::None;
    bool isPlayerSpecialCar = false;
    bool isBadGuyActive = false;
    bool isHelicopterActive = false;
    std::int32_t coinsForSession = 0;
    std::int32_t coinsPicked = 0;
    std::int32_t specialVehicleRuns = 0;
    std::int32_t scoreForSession = 0;
    engine::Handle<engine::Object> carBaseSelectedRef;
    engine::Handle<engine::Object> carSelectedRef;
    std::string envPostfixLoaded = "none";
    bool resumeEndTimeSound = false;
    std::int32_t slipstreamCounter = 0;
    std::int32_t maxCombo = 0;
    std::int32_t hitsCounter = 0;
    std::array<bool, 8> initboosters{};
    bool startWithTurbo = false;
    bool startWithSpecialCar = false;
    bool wasStartWithSpecialCar = false;
    std::int32_t moneyMultiplier = 1;
    std::int32_t expMultiplier = 1;
    bool firstTimeSaveMeShown = true;
    std::int32_t saveMeCounter = 0;
    bool turboDurationCut = false;  // the tutorial shortened the turbo once

    engine::Handle<engine::Object> environmentSceneGo;
    engine::Handle<engine::AudioSource> blinkCarSource;
    engine::Handle<KorvaneEnvironment> environmentManager;
    engine::Handle<KorvaneSpawnManager> spawnManager;
    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;
    engine::Handle<engine::Object> cameraManager;
    mutable engine::Handle<engine::Camera> mainCamera;
};
