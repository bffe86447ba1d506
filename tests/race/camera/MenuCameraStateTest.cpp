/*
 * Checks the camera state that shows the car in the menus. A state machine stepped by hand holds a
 * follow state, the menu view and a blend, and messages sent to the camera object move it between
 * them. The car starting to run leads from the menu view to the blend, and the start page leads
 * back to the menu view.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/camera/MenuCameraState.h"

#include "core/FiniteStateMachine.h"

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"

namespace {

// Records the blend state's entries; the follow state poses nothing.
class Steps final : public engine::Component {
public:
    int blendEntries = 0;
    void OnBlendEnter(float) { ++blendEntries; }
    void Nothing(float) {}
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnBlendEnter", &Steps::OnBlendEnter>, engine::Answer<"Nothing", &Steps::Nothing>>{};
};

class MenuCameraStateTest : public RaceTestWorld {
protected:
    MenuCameraStateTest() {
        engine::Object& object = world.CreateObject("MainCamera");
        steps = &object.AddComponent<Steps>();
        fsm = &object.AddComponent<FiniteStateMachine>();
        fsm->manualUpdate = true;
        // State 0 stands in for the chase and state 2 for the blend. The ids given to the menu
        // component below must match this table, and all of it is set before the first world step
        // starts the machine in the menu view.
        fsm->states = {{0, "Nothing", "Nothing", "Nothing"},
                       {1, "OnMenuCameraEnter", "OnMenuCameraExec", "OnMenuCameraExit"},
                       {2, "OnBlendEnter", "Nothing", "Nothing"}};
        fsm->startState = 1;
        menu = &object.AddComponent<MenuCameraState>();
        menu->stateId = 1;
        menu->blendStateId = 2;
        camera = &object;
        world.Step();
    }

    engine::Object* camera = nullptr;
    FiniteStateMachine* fsm = nullptr;
    MenuCameraState* menu = nullptr;
    Steps* steps = nullptr;
};

TEST_F(MenuCameraStateTest, LooksAtTheCarFromItsOffsetsWhereverTheCarIs) {
    car->GetTransform().SetPosition({3.5f, 0.0f, 120.0f});
    fsm->ForceUpdate();
    // The camera sits at the car's position plus (4, 5, -2). The look vector from there meets the
    // road at (3.5, 0, 122.5), a point 2.5 m ahead of the car.
    EXPECT_TRUE(engine::Vector3::Approximately(camera->GetTransform().Position(), {7.5f, 5.0f, 118.0f}, 1e-4f));
    const engine::Vector3 look = engine::Vector3{-4.0f, -5.0f, 4.5f}.Normalized();
    EXPECT_TRUE(engine::Vector3::Approximately(camera->GetTransform().Forward(), look, 1e-4f));
}

TEST_F(MenuCameraStateTest, TheCarStartingToRunStartsTheBlendOnlyFromTheMenusView) {
    engine::LogCapture log;
    camera->SendMessage("OnStartRunning");
    EXPECT_EQ(fsm->State(), 2);
    EXPECT_EQ(steps->blendEntries, 1);

    // In the chase (a swapped car or a new road runs again mid-run) nothing changes.
    fsm->SetState(0);
    camera->SendMessage("OnStartRunning");
    EXPECT_EQ(fsm->State(), 0);

    // The start page brings the menus' view back, once.
    camera->SendMessage("ShowMenuCamera");
    EXPECT_EQ(fsm->State(), 1);
    // A second entry from the menu view itself would record state 1 as the previous state, where 0
    // is expected.
    camera->SendMessage("ShowMenuCamera");
    EXPECT_EQ(fsm->PrevState(), 0) << "showing it again does not leave and re-enter it";
    camera->SendMessage("OnStartRunning");
    EXPECT_EQ(steps->blendEntries, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
