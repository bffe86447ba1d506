/*
 * Drives a KorvaneTutorialManager in a small world with a hand-moved clock and reads its state
 * after taps, frames and direct calls. Recording doubles take the place of the screens, the
 * in-race page, the screen root and the player's car, so what the manager asks of them ends up in
 * vectors and flags. The fixture builds the scene and steps it once. A typical test then calls
 * Initialize, sends enough taps to raise a popup, lets frames pass until it may be dismissed, and
 * taps again to reach the next step. Saved values go to a preference file in the test's own
 * folder, which the destructor deletes.
 */
#include <gtest/gtest.h>

#include "tests/support/TestFolder.h"
#include "tests/support/TestNames.h"
#include "tests/support/faces/FaceComponent.h"

#include "race/tutorial/KorvaneTutorialManager.h"

#include "core/TimeManager.h"
#include "data/EncryptedPlayerPrefs.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIIngamePage.h"
#include "faces/IUIManager.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Preferences.h"
#include "engine/scene/Messages.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The tutorial's steps on their own: the taps that end the free drive and dismiss each popup, the second
// before a popup may be dismissed, the slow motion that pauses the game behind a popup, the popups it stacks
// through the screens, the spawner's step counter and the saved "tut_act".
namespace {

using Type = KorvaneTutorialManager::TutorialType;
using Action = KorvaneTutorialManager::TutorialActions;

// The screens with the in-race page active: they note the popups stacked and the texts written.
class InRacePage final : public faces::IUIManager {
public:
    std::vector<std::string> stack;  // object names, front last
    std::vector<std::string> pausing;  // the popups asked to hold a pause of the master clock
    std::vector<std::string> texts;    // "path=text"
    // Null until the fixture's constructor has built the "UIManager" object and assigned it.
    engine::Object* screensObject = nullptr;

    [[nodiscard]] std::string ActivePageName() const override { return "IngamePage"; }
    [[nodiscard]] engine::Object* ManagerObject() const override { return screensObject; }
    // Accepts duplicates too, so a popup stacked twice shows up as two entries when a test
    // compares the whole list.
    bool PushPopup(engine::Object& popup) override {
        stack.push_back(popup.Name());
        return true;
    }
    // Takes out the first entry with the popup's name. The result is false when there is none, so
    // removing a popup that was not pushed leaves the list as it was.
    bool RemovePopupFromStack(engine::Object& popup) override {
        const auto at = std::find(stack.begin(), stack.end(), popup.Name());
        if (at == stack.end()) {
            return false;
        }
        stack.erase(at);
        return true;
    }
    // Erasing before adding keeps a name in the list at most once, however often the pause is
    // asked for, and makes a false for an unlisted popup a plain no-op.
    void SetPopupPausesGame(engine::Object& popup, bool pausesGame) override {
        std::erase(pausing, popup.Name());
        if (pausesGame) {
            pausing.push_back(popup.Name());
        }
    }
    // The root is ignored, so an entry tells what was written and in which order, but not under
    // which object. Path "a/b" with text "x" is kept as "a/b=x".
    bool SetText(const engine::Object& /*root*/, std::string_view path, std::string_view text) override {
        texts.push_back(std::string(path) + "=" + std::string(text));
        return true;
    }
};

// The screen root holding the tutorial's popup.
class Root final : public faces::IUIRoot {
public:
    engine::Object* root = nullptr;
    [[nodiscard]] engine::Object* RootObject() override { return root; }
};

// Hears the broadcast that a tutorial popup is shown.
class PopupShown final : public engine::Component {
public:
    int shown = 0;
    void OnTutorialPopupShown() { ++shown; }
    // Binds the broadcast's name to its handler. The string has to match the name that is sent, or
    // the counter stays at 0.
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnTutorialPopupShown", &PopupShown::OnTutorialPopupShown>>{};
};

// The player's car: its lane, and the one-lane moves the slipstream step forces.
class Car final : public engine::Component, public faces::IPlayerKinematics {
public:
    Car() = default;
    // Copies the two bases only: a copy starts again in lane 2 with both flags false, whatever the
    // source held.
    Car(const Car& other) : engine::Component(other), faces::IPlayerKinematics(other) {}
    // Lane 0 is the leftmost. Starting away from it keeps the leftmost-lane rule out of tests that
    // do not set a lane.
    int lane = 2;
    bool forcedLeft = false, forcedRight = false;
    [[nodiscard]] int CurrentLane() const override { return lane; }
    void SetCurrentLane(int value) override { lane = value; }
    void SetForceOneLaneSx(bool value) override { forcedLeft = value; }
    void SetForceOneLaneDx(bool value) override { forcedRight = value; }
};

class PageHooks final : public faces::IUIIngamePage {
public:
    std::vector<std::string> calls;
    void ActivateTapToContinue(bool value) override { calls.push_back(value ? "tap:on" : "tap:off"); }
    // Joins the value and the side in one entry: ActivateArrows(true, 1) is kept as "show:1".
    void ActivateArrows(bool value, int side) override {
        calls.push_back(std::string(value ? "show:" : "hide:") + std::to_string(side));
    }
};

class KorvaneTutorialManagerTest : public ::testing::Test {
protected:
    KorvaneTutorialManagerTest()
        : dir(TestFolder("korvane-tutorial-")), store(std::make_unique<engine::Preferences>(dir / "prefs.json")),
          ingame(page), hooks(pageHooks), rootFace(root) {
        std::filesystem::create_directories(dir);
        EncryptedPlayerPrefs::UseStore(store.get());
        // Time moves only by the lengths given to Step, so the waits come out the same on a slow
        // machine as on a fast one.
        world.GetTime().UseManualSource();
        // MasterPaused() goes through TimeManager::Instance() without a null check, so this
        // component has to live as long as the test.
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& managers = world.CreateObject("GameplayManagers");
        managers.SetTag("GameplayManagers");
        tutorial = &managers.AddComponent<KorvaneTutorialManager>();
        engine::Object& car = world.CreateObject("Player");
        car.SetTag("Player");
        kinematics = &car.AddComponent<Car>();
        root.root = &world.CreateObject("UIRoot");
        // Built under the manager's own kPopupName, the same constant the tests compare with the
        // names in page.stack.
        world.CreateObject(KorvaneTutorialManager::kPopupName, root.root);
        engine::Object& screens = world.CreateObject("UIManager");
        // The listener sits on a child of the screens object, so it counts a broadcast that
        // travels down from there, not a message to the parent alone.
        shown = &world.CreateObject("Listener", &screens).AddComponent<PopupShown>();
        page.screensObject = &screens;
        // Runs last, once the scene is complete and page.screensObject is set, so the components'
        // first frame finds all of it.
        world.Step(kStep);
    }
    ~KorvaneTutorialManagerTest() override {
        // The preferences hold a plain pointer to the store, and the store is destroyed right
        // after this body, so the pointer is taken back first.
        EncryptedPlayerPrefs::UseStore(nullptr);
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }

    static constexpr double kStep = 0.02;

    /// Frames of the game, with the spawner's per-frame call of the skippable-popup timer.
    void Frames(int n) {
        // The scene has no spawner, so the loop makes the spawner's timer call itself. Without it
        // the popup's waiting time would not be counted.
        for (int i = 0; i < n; ++i) {
            world.Step(kStep);
            tutorial->UpdateSkippableTutorialTimer();
        }
    }
    void Taps(int left, int right) {
        // All left taps go before the right ones. With four on each side it is therefore the
        // eighth tap, a right one, that completes the condition.
        for (int i = 0; i < left; ++i) {
            tutorial->OnInputProcessed(Action::TapLeft);
        }
        for (int i = 0; i < right; ++i) {
            tutorial->OnInputProcessed(Action::TapRight);
        }
    }
    /// The free drive ended and the first popup dismissed: the slipstream step comes next.
    void ToTheSlipstreamStep() {
        tutorial->Initialize();
        Taps(4, 4);
        Frames(60);
        tutorial->OnInputProcessed(Action::TapRight);
        // A failed ASSERT here leaves only this helper. The calling test runs on, so its own
        // checks may fail as well.
        ASSERT_EQ(tutorial->NextTutorial(), Type::SingleSlipstream);
    }
    [[nodiscard]] bool MasterPaused() const { return TimeManager::Instance()->MasterSource()->IsPaused(); }

    // The order of these members matters. The store needs dir, and each ScopedFace needs the
    // object it is given, so those are declared first. Destruction runs backwards, so the world
    // and its components go while the faces and the store still exist.
    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
    InRacePage page;
    PageHooks pageHooks;
    ScopedFace<faces::IUIManager> ingame;
    ScopedFace<faces::IUIIngamePage> hooks;
    Root root;
    ScopedFace<faces::IUIRoot> rootFace;
    engine::World world;
    KorvaneTutorialManager* tutorial = nullptr;
    Car* kinematics = nullptr;
    PopupShown* shown = nullptr;
};

// One count of taps per side, and whether together they should end the free drive and raise the
// first popup.
struct FreeDriveCase {
    const char* name;
    int left, right;
    bool popup;
};

class FreeDriveTest : public KorvaneTutorialManagerTest, public ::testing::WithParamInterface<FreeDriveCase> {};

TEST_P(FreeDriveTest, FreeDriveEndsOnlyAfterMoreThanThreeTapsOnEachSide) {
    const FreeDriveCase& c = GetParam();
    tutorial->Initialize();
    EXPECT_EQ(tutorial->CurrentTutorial(), Type::FreeDrive);
    Taps(c.left, c.right);
    EXPECT_EQ(tutorial->IsTutorialOnScreen(), c.popup);
    EXPECT_EQ(tutorial->CurrentTutorial(), c.popup ? Type::AvoidFirstCar : Type::FreeDrive);
}

// The sides are counted apart. Nine right taps are more than the eight of the passing case and
// still do not end the free drive, and a third tap on one side is one short: 4 and 3 stay, 4 and 4
// go on.
INSTANTIATE_TEST_SUITE_P(Taps, FreeDriveTest,
                         ::testing::Values(FreeDriveCase{"FourLeftOnly", 4, 0, false},
                                           FreeDriveCase{"NineRightOnly", 0, 9, false},
                                           FreeDriveCase{"FourLeftThreeRight", 4, 3, false},
                                           FreeDriveCase{"FourEach", 4, 4, true}),
                         CaseName{});

TEST_F(KorvaneTutorialManagerTest, APopupIgnoresTapsForItsFirstSecondSlowsTheGameToAPauseAndATapAfterItGoesOn) {
    tutorial->Initialize();
    Taps(4, 4);
    ASSERT_TRUE(tutorial->IsTutorialOnScreen());
    EXPECT_TRUE(tutorial->WasTutorialActive());
    tutorial->OnInputProcessed(Action::TapRight);
    EXPECT_TRUE(tutorial->IsTutorialOnScreen()) << "a tap within the first second does nothing";
    // Thirty frames of 0.02 s make 0.6 s, still inside the popup's first second; the next thirty
    // bring it to 1.2 s, past it.
    Frames(30);
    EXPECT_FALSE(tutorial->CanBeSkipped());
    Frames(30);
    EXPECT_TRUE(tutorial->CanBeSkipped());
    EXPECT_TRUE(MasterPaused()) << "slowed to a halt behind the popup";
    // Searched for instead of comparing the whole list, because the page may receive other calls
    // in the same time.
    EXPECT_NE(std::find(pageHooks.calls.begin(), pageHooks.calls.end(), "tap:on"), pageHooks.calls.end());
    tutorial->OnInputProcessed(Action::TapLeft);
    EXPECT_FALSE(tutorial->IsTutorialOnScreen());
    EXPECT_FALSE(MasterPaused()) << "the pause it held is given back";
    EXPECT_EQ(tutorial->NextTutorial(), Type::SingleSlipstream);
    // The popup is gone but the inputs stay off: they come back only when the tutorial has ended,
    // not between its steps.
    EXPECT_TRUE(tutorial->DeactivatePlayerInputs());
    EXPECT_TRUE(tutorial->AvoidSpawnTraffic()) << "no traffic is scheduled before the slipstream car";
}

TEST_F(KorvaneTutorialManagerTest, AStepsPopupIsStackedWithItsTextsAndNoPauseOfItsOwnAndTheTapTakesItOut) {
    page.pausing = {KorvaneTutorialManager::kPopupName};  // as built, a popup pauses the game
    tutorial->Initialize();
    Taps(4, 4);
    EXPECT_EQ(page.stack, std::vector<std::string>{KorvaneTutorialManager::kPopupName});
    // Empty only if the manager called SetPopupPausesGame with false. Had it made no call, the
    // name put in at the start of the test would still be listed.
    EXPECT_TRUE(page.pausing.empty()) << "the slow motion halts the game behind it, not the popup";
    // Without translations the keys are the texts.
    EXPECT_EQ(page.texts, (std::vector<std::string>{"content/popupTextField=popup_tutorial_beginningright",
                                                     "content/popupTitle=popup_tutorial_subtitle1"}));
    EXPECT_EQ(shown->shown, 1);
    Frames(60);
    tutorial->OnInputProcessed(Action::TapRight);
    EXPECT_TRUE(page.stack.empty());
    // Still one: dismissing a popup sends no second broadcast.
    EXPECT_EQ(shown->shown, 1);
}

TEST_F(KorvaneTutorialManagerTest, InTheSlipstreamStepOnTheLeftmostLaneOnlyARightTapGoesOn) {
    ToTheSlipstreamStep();
    kinematics->SetCurrentLane(0);
    tutorial->ShowTutorial();  // the slipstream car has come near
    ASSERT_EQ(tutorial->CurrentTutorial(), Type::SingleSlipstream);
    Frames(60);
    // The allowed action follows from the lane: there is no lane to the left of 0, so only a move
    // to the right is left.
    EXPECT_EQ(tutorial->CurrentActionAllowed(), Action::TapRight);
    tutorial->OnInputProcessed(Action::TapLeft);
    EXPECT_TRUE(tutorial->IsTutorialOnScreen()) << "a left tap on the leftmost lane is ignored";
    tutorial->OnInputProcessed(Action::TapRight);
    EXPECT_FALSE(tutorial->IsTutorialOnScreen());
    // The delta is signed, with 1 for one lane to the right. The flag checked next is set by the
    // manager's call to SetForceOneLaneDx.
    EXPECT_EQ(tutorial->PlayerLaneDelta(), 1);
    EXPECT_TRUE(kinematics->forcedRight) << "the car moves one lane right";
    EXPECT_FALSE(kinematics->forcedLeft);
    EXPECT_EQ(tutorial->NextTutorial(), Type::Turbo);
    EXPECT_TRUE(tutorial->AvoidSpawnTraffic());
}

TEST_F(KorvaneTutorialManagerTest, TheLastPopupEndsTheTutorialWhichSavesAsDoneAndLoadsAsDone) {
    ToTheSlipstreamStep();
    // The helper has already dismissed the first popup, so these are the four that remain, in
    // order. Each pass shows one, waits 1.2 s and dismisses it. The loop has to stop at a popup
    // that stays up, as the later steps could not be reached from there, hence the ASSERTs.
    for (const Type step : {Type::SingleSlipstream, Type::Turbo, Type::Trucks, Type::End}) {
        tutorial->ShowTutorial();
        ASSERT_EQ(tutorial->CurrentTutorial(), step);
        Frames(60);
        tutorial->OnInputProcessed(Action::TapRight);
        ASSERT_FALSE(tutorial->IsTutorialOnScreen()) << static_cast<int>(step);
    }
    EXPECT_FALSE(tutorial->TutorialActive());
    EXPECT_FALSE(tutorial->DeactivatePlayerInputs());
    EXPECT_FALSE(MasterPaused());
    tutorial->Save();
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt(KorvaneTutorialManager::kSavedKey, -1), 0);
    // Switched on again first, so that the false after Load() can only come from the saved value.
    tutorial->SetTutorialActive(true);
    tutorial->Load();
    EXPECT_FALSE(tutorial->TutorialActive()) << "a second run does not show it";
}

TEST_F(KorvaneTutorialManagerTest, AFreshSaveStartsWithTheTutorial) {
    // Switched off first, so that the true after Load() must come from the empty store and not
    // from the flag's earlier state.
    tutorial->SetTutorialActive(false);
    tutorial->Load();
    EXPECT_TRUE(tutorial->TutorialActive());
}

TEST_F(KorvaneTutorialManagerTest, TheSpawnersStepCounterPassesItsTimersAndTheTrucksWaitForTheTurbosEnd) {
    tutorial->Initialize();
    EXPECT_EQ(tutorial->NextTutorialIndex(), 0);
    tutorial->ResetTutorialTimer();
    EXPECT_EQ(tutorial->NextTutorialIndex(), -1);
    // The calls add up: 0.4 s is not enough, but 0.4 + 0.2 = 0.6 s is, though the second call
    // alone is shorter than the first. An index of -1 means that no step is due yet.
    tutorial->UpdateTutorial(0.4f);
    EXPECT_EQ(tutorial->NextTutorialIndex(), -1);
    tutorial->UpdateTutorial(0.2f);
    EXPECT_EQ(tutorial->NextTutorialIndex(), 1);
    tutorial->ResetTutorialTimer();
    // The reset dropped the time gathered so far, so these 2.6 s count from zero for the next
    // timer.
    tutorial->UpdateTutorial(2.6f);
    EXPECT_EQ(tutorial->NextTutorialIndex(), 2);
    tutorial->ResetTutorialTimer();
    tutorial->UpdateTutorial(100.0f);
    EXPECT_EQ(tutorial->NextTutorialIndex(), -1) << "the trucks' step has no timer";
    // No tap was sent in this test, so the popups have not moved on to the trucks, however far the
    // spawner's counter has run.
    EXPECT_FALSE(tutorial->CanSpawnTrucks()) << "not before the trucks are next";
}

TEST_F(KorvaneTutorialManagerTest, StoppingClearsThePopupAndTheNextRunStartsFromTheFirstStep) {
    tutorial->Initialize();
    Taps(4, 4);
    ASSERT_TRUE(tutorial->IsTutorialOnScreen());
    // After 1.2 s the slow motion has halted the master clock, so the check below that it runs
    // again shows that the stop calls gave the pause back.
    Frames(60);
    tutorial->StopRallenty();
    tutorial->StopTutorial();
    EXPECT_FALSE(tutorial->IsTutorialOnScreen());
    EXPECT_TRUE(page.stack.empty());
    EXPECT_FALSE(MasterPaused());
    // Stopping is not finishing: the tutorial stays active, which is why the next Initialize()
    // begins it again at step 0.
    EXPECT_TRUE(tutorial->TutorialActive());
    tutorial->Initialize();
    EXPECT_EQ(tutorial->CurrentTutorialStep(), 0);
    EXPECT_EQ(tutorial->CurrentTutorial(), Type::FreeDrive);
}

}  // namespace
