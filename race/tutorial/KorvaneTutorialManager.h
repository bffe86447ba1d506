#pragma once

#include "core/Manager.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace faces {
class IPlayerKinematics;
}
class KorvaneGameplay;
class KorvaneSpawnManager;

// The first run's guided tutorial. The player drives freely until both sides have been tapped a few times,
// then a popup for each step (dodging, the slipstream, the turbo bolts, the truck jumps, the end) appears when
// its object comes near; the game slows to a halt behind it and speeds up again when the player taps as
// asked. When the last popup is dismissed the real race starts with the ready-go sequence, and "tut_act" is
// saved as 0 with the player's data. On the race controller's object, which hears the saved state's "Load"
// and "Save". The race and the cars call it through Instance() (none without a race: then no tutorial runs);
// its popups and the in-race page's hints go through the screens' faces.
class KorvaneTutorialManager final : public Manager<KorvaneTutorialManager> {
public:
    enum class TutorialType : std::int32_t {
        None = -1,
        FreeDrive = 0,
        AvoidFirstCar = 1,
        SingleSlipstream = 2,
        Turbo = 3,
        Trucks = 4,
        End = 5,
    };
    enum class TutorialActions : std::int32_t { None = -1, TapEverywhere = 0, TapRight = 1, TapLeft = 2 };

    /// The popups do not pause the game themselves: slow motion brings it to a halt behind them.
    static constexpr bool TUTORIAL_WITH_SLOWMOTION = true;

    static constexpr const char* kSavedKey = "tut_act";
    static constexpr const char* kPopupName = "TutorialPopup";

    KorvaneTutorialManager() = default;
    KorvaneTutorialManager(const KorvaneTutorialManager& other)
        : Manager<KorvaneTutorialManager>(other), unskippablePopupTime(other.unskippablePopupTime) {}

    [[nodiscard]] static KorvaneTutorialManager* Instance() { return Get(); }

    float unskippablePopupTime = 1.0f;  // seconds a popup cannot be dismissed
    bool locationAndCarChanged = false;

    void Load();
    void Save();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Load", &KorvaneTutorialManager::Load>,
                                                      engine::Answer<"Save", &KorvaneTutorialManager::Save>>{};

    // State.
    [[nodiscard]] bool TutorialActive() const { return tutorialActive; }
    void SetTutorialActive(bool value) { tutorialActive = value; }
    [[nodiscard]] bool WasTutorialActive() const { return wasTutorialActive; }
    [[nodiscard]] bool IsTutorialOnScreen() const { return tutorialOnScreen; }
    [[nodiscard]] bool TutorialStopped() const { return stopped; }
    /// The lane inputs are ignored.
    [[nodiscard]] bool DeactivatePlayerInputs() const { return freezeControls; }
    void SetDeactivatePlayerInputs(bool value) { freezeControls = value; }
    [[nodiscard]] TutorialType NextTutorial() const { return nextTutorial; }
    [[nodiscard]] TutorialType CurrentTutorial() const { return currentTutorial; }
    [[nodiscard]] TutorialActions CurrentActionAllowed() const { return currentAction; }
    [[nodiscard]] bool CanBeSkipped() const { return unskippableTimer < 0.0f; }
    [[nodiscard]] int PlayerLaneDelta() const { return playerLaneDelta; }
    [[nodiscard]] int CurrentTutorialStep() const { return currentTutorialStep; }
    [[nodiscard]] bool IsInRallenty() const { return tutorialActive && inRallenty; }
    [[nodiscard]] bool TutorialActiveAndIngame() const;

    // The run.
    /// The start of a tutorial run (the race controller's ready-go sequence while the tutorial is active).
    void Initialize();
    /// Every lane tap: TapRight for the right side, TapLeft for the left.
    void OnInputProcessed(TutorialActions action);
    /// A tutorial object has come near: the next popup.
    void ShowTutorial();
    /// The car landed from a truck jump during the tutorial.
    void EndTutorial() { ShowTutorial(); }
    /// A turbo started during the tutorial: its lane arrows come back and its control freeze is lifted.
    void OnTurboStarted();
    void StopTutorial();
    void StopRallenty();
    /// Shows (true) or hides the in-race lane arrows; the tutorial's popups show them as they close.
    void ActivateIngameArrows(bool visible);
    void CheckTutorialEnded() { wasTutorialActive = false; }
    void ResetTutorial() { currentTutorialStep = 0; }
    void StartReadyGoSequenceDelayed();

    // The spawner's step counter and tutorial cars.
    void UpdateTutorial(float dt);
    [[nodiscard]] int NextTutorialIndex() const { return nextTutorialSpawnFlag ? nextTutorialSpawnIndex : -1; }
    void ResetTutorialTimer();
    void UpdateSkippableTutorialTimer();
    bool CanSpawnTrucks();
    [[nodiscard]] bool AvoidSpawnTraffic() const;
    void AddTutorialCar(engine::Object& car) { carsList.push_back(car.GetHandle()); }
    [[nodiscard]] bool IsCurrentTutorialCar(const engine::Object& car) const;
    void ResetTutorialCar();
    void RemoveTutorialCar();
    bool CanSpawnNextObject();

    void Awake() override;
    void OnDestroy() override;

private:
    void FindLinks();
    [[nodiscard]] faces::IPlayerKinematics* PlayerCar() const;
    void ShowPopup();
    void ShowTutorialPopup(const std::string& text, const std::string& title);
    void GoNextStep();
    void PopPopup();
    void TellSpawner(TutorialType next);
    [[nodiscard]] std::string Localized(const char* key) const;
    engine::Sequence PauseWhenSlowedDown();
    engine::Sequence ReadyGoAfterDelay();
    engine::Sequence WarningPopupAfterDelay();

    bool wasTutorialActive = false;
    bool tutorialActive = true;  // saved as "tut_act"
    bool tutorialOnScreen = false;
    bool inRallenty = false;
    bool pausedMasterClock = false;  // this manager holds one pause of the master clock
    engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<KorvaneSpawnManager> spawnManager;
    engine::Handle<engine::Object> playerObject;  // "Player", holding the car's driving component
    float unskippableTimer = -1.0f;
    int currentTutorialStep = 0;
    bool carAlreadySpawned = false;
    bool freezeControls = false;
    TutorialType currentTutorial = TutorialType::None;
    TutorialType nextTutorial = TutorialType::None;
    TutorialActions currentAction = TutorialActions::None;
    std::vector<engine::Handle<engine::Object>> carsList;
    std::size_t carsListIndex = 0;
    TutorialActions playerAction = TutorialActions::None;
    int playerLaneDelta = 0;
    bool stopped = false;
    int inputDxCounter = 0, inputSxCounter = 0;
    bool nextTutorialSpawnFlag = false;
    int nextTutorialSpawnIndex = 0;
    static constexpr std::array<float, 3> nextTutorialTimerRef = {0.0f, 0.5f, 2.5f};
    std::vector<float> nextTutorialTimer;
    engine::Handle<engine::Object> tutPopup;
};
