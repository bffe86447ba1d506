#pragma once

#include "faces/IKorvaneTutorialManager.h"
#include "faces/KorvaneTutorialManagerTypes.h"

#include "core/Manager.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <string>
#include <vector>

class KorvaneGameplay;
class KorvaneSpawnManager;
class PlayerKinematics;
class UIManager;

// The first run's guided tutorial. The player drives freely until both sides have been tapped a few times,
// then a popup for each step (dodging, the slipstream, the turbo bolts, the truck jumps, the end) appears when
// its object comes near; the game slows to a halt behind it and speeds up again when the player taps as
// asked. When the last popup is dismissed the real race starts with the ready-go sequence, and "tut_act" is
// saved as 0 with the player's data. On the race controller's object, which hears the saved state's "Load"
// and "Save"; the race below reaches it through its face.
class KorvaneTutorialManager final : public Manager<KorvaneTutorialManager>,
                                     public KorvaneTutorialManagerTypes,
                                     public faces::IKorvaneTutorialManager {
public:
    using TutorialType = KorvaneTutorialManagerTypes::TutorialType;
    using TutorialActions = KorvaneTutorialManagerTypes::TutorialActions;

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

    // The face.
    [[nodiscard]] bool TutorialActive() const override { return tutorialActive; }
    void SetTutorialActive(bool value) { tutorialActive = value; }
    [[nodiscard]] bool WasTutorialActive() const override { return wasTutorialActive; }
    [[nodiscard]] bool IsTutorialOnScreen() const override { return tutorialOnScreen; }
    [[nodiscard]] bool TutorialStopped() const override { return stopped; }
    [[nodiscard]] bool DeactivatePlayerInputs() const override { return freezeControls; }
    void SetDeactivatePlayerInputs(bool value) override { freezeControls = value; }
    [[nodiscard]] TutorialType NextTutorial() const override { return nextTutorial; }
    [[nodiscard]] TutorialType CurrentTutorial() const { return currentTutorial; }
    [[nodiscard]] TutorialActions CurrentActionAllowed() const override { return currentAction; }
    [[nodiscard]] bool CanBeSkipped() const override { return unskippableTimer < 0.0f; }
    [[nodiscard]] int PlayerLaneDelta() const override { return playerLaneDelta; }
    [[nodiscard]] int CurrentTutorialStep() const { return currentTutorialStep; }
    [[nodiscard]] bool IsInRallenty() const override { return tutorialActive && inRallenty; }
    [[nodiscard]] bool TutorialActiveAndIngame() const override;

    void Initialize() override;
    void OnInputProcessed(TutorialActions action) override;
    void ShowTutorial() override;
    void EndTutorial() override { ShowTutorial(); }
    void OnTurboStarted() override;
    void StopTutorial() override;
    void StopRallenty() override;
    void CheckTutorialEnded() override { wasTutorialActive = false; }
    void ResetTutorial() { currentTutorialStep = 0; }
    void StartReadyGoSequenceDelayed();

    void UpdateTutorial(float dt) override;
    [[nodiscard]] int NextTutorialIndex() const override { return nextTutorialSpawnFlag ? nextTutorialSpawnIndex : -1; }
    void ResetTutorialTimer() override;
    void UpdateSkippableTutorialTimer() override;
    bool CanSpawnTrucks() override;
    [[nodiscard]] bool AvoidSpawnTraffic() const override;
    void AddTutorialCar(engine::Object& car) override { carsList.push_back(car.GetHandle()); }
    [[nodiscard]] bool IsCurrentTutorialCar(const engine::Object& car) const override;
    void ResetTutorialCar() override;
    void RemoveTutorialCar() override;
    bool CanSpawnNextObject() override;

    void Awake() override;
    void OnDestroy() override;

private:
    void FindLinks();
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
    engine::Handle<PlayerKinematics> playerKin;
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
