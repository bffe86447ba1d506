#pragma once

#include "faces/KorvaneTutorialManagerTypes.h"

namespace engine {
class Object;
}

// The first run's tutorial (KorvaneTutorialManager, ui/race) as the race controller, the spawner, the cars,
// the pick-ups and the inputs below it reach it. Absent, no tutorial runs: nothing is active, nothing is
// awaited, every call does nothing.
namespace faces {

class IKorvaneTutorialManager {
public:
    using TutorialType = KorvaneTutorialManagerTypes::TutorialType;
    using TutorialActions = KorvaneTutorialManagerTypes::TutorialActions;

    virtual ~IKorvaneTutorialManager() = default;

    // State.
    [[nodiscard]] virtual bool TutorialActive() const { return false; }
    [[nodiscard]] virtual bool WasTutorialActive() const { return false; }
    [[nodiscard]] virtual bool IsTutorialOnScreen() const { return false; }
    [[nodiscard]] virtual bool TutorialStopped() const { return false; }
    /// The lane inputs are ignored.
    [[nodiscard]] virtual bool DeactivatePlayerInputs() const { return false; }
    virtual void SetDeactivatePlayerInputs(bool /*value*/) {}
    [[nodiscard]] virtual TutorialType NextTutorial() const { return TutorialType::None; }
    [[nodiscard]] virtual TutorialActions CurrentActionAllowed() const { return TutorialActions::None; }
    [[nodiscard]] virtual bool CanBeSkipped() const { return false; }
    [[nodiscard]] virtual int PlayerLaneDelta() const { return 0; }
    [[nodiscard]] virtual bool IsInRallenty() const { return false; }
    [[nodiscard]] virtual bool TutorialActiveAndIngame() const { return false; }

    // The run.
    /// The start of a tutorial run (the race controller's ready-go sequence while the tutorial is active).
    virtual void Initialize() {}
    /// Every lane tap: TapRight (1) for the right side, TapLeft (2) for the left.
    virtual void OnInputProcessed(TutorialActions /*action*/) {}
    /// A tutorial object has come near: the next popup.
    virtual void ShowTutorial() {}
    /// The car landed from a truck jump during the tutorial.
    virtual void EndTutorial() {}
    /// A turbo started during the tutorial: its lane arrows come back and its control freeze is lifted.
    virtual void OnTurboStarted() {}
    virtual void StopTutorial() {}
    virtual void StopRallenty() {}
    virtual void CheckTutorialEnded() {}

    // The spawner's step counter and tutorial cars.
    virtual void UpdateTutorial(float /*dt*/) {}
    [[nodiscard]] virtual int NextTutorialIndex() const { return -1; }
    virtual void ResetTutorialTimer() {}
    virtual void UpdateSkippableTutorialTimer() {}
    virtual bool CanSpawnTrucks() { return false; }
    [[nodiscard]] virtual bool AvoidSpawnTraffic() const { return false; }
    virtual void AddTutorialCar(engine::Object& /*car*/) {}
    [[nodiscard]] virtual bool IsCurrentTutorialCar(const engine::Object& /*car*/) const { return false; }
    virtual void ResetTutorialCar() {}
    virtual void RemoveTutorialCar() {}
    virtual bool CanSpawnNextObject() { return false; }
};

}  // namespace faces
