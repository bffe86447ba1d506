#include <gtest/gtest.h>

#include "tests/support/content/GameScenesFixture.h"

#include "core/FiniteStateMachine.h"
#include "race/camera/InterpolateState.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "ui/framework/UIManager.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <functional>
#include <vector>

// The main camera in the game's own scenes, headless: the menus' view of the car until the run starts, a
// blend of a second and a half into the chase, then the chase; and the same again on the next run.
namespace {

using States = KorvaneGameplay::GameplayStates;

constexpr int kFollow = 0;
constexpr int kMenu = 1;
constexpr int kBlend = 2;

class CameraInGameTest : public GameScenesFixture {
protected:
    CameraInGameTest() : GameScenesFixture("korvane-camera-game-") {}

    /// The camera machine's state; -1 before the main scene's camera is there and its machine started.
    int State() {
        const engine::Object* eye = world->FindWithTag("MainCamera");
        const auto* machine = eye != nullptr ? eye->GetComponent<FiniteStateMachine>() : nullptr;
        return machine != nullptr && machine->HasState() ? machine->State() : -1;
    }

    // Does `act`, then steps frames of 1/60 s for `seconds`, writing down each state the camera's machine
    // takes from before `act` on.
    std::vector<int> StatesFor(float seconds, const std::function<void()>& act = {}) {
        std::vector<int> seen;
        if (act) {
            seen.push_back(State());
            act();
        }
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            if (const int state = State(); state >= 0 && (seen.empty() || seen.back() != state)) {
                seen.push_back(state);
            }
            world->Step(1.0 / 60.0);
        }
        return seen;
    }
};

TEST_F(CameraInGameTest, EachRunStartsWithTheBlendFromTheMenusViewIntoTheChase) {
    // Start-up to the race: the menus' view, the blend, then the chase.
    EXPECT_EQ(StatesFor(8.0f), (std::vector<int>{kMenu, kBlend, kFollow}));
    const engine::Object* eye = world->FindWithTag("MainCamera");
    const engine::Object* car = KorvaneGameplay::Instance()->PlayerObject();
    ASSERT_NE(car, nullptr);
    // In the chase: behind the car, above it, over the middle of the road.
    const engine::Vector3 camera = eye->GetTransform().Position();
    EXPECT_LT(camera.z, car->GetTransform().Position().z);
    EXPECT_GT(camera.y, car->GetTransform().Position().y + 2.0f);
    EXPECT_NEAR(camera.x, 0.0f, 0.01f);

    // Back to the start page after the run, and the next run: the same again.
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    gameplay->ChangeState(States::Offgame);
    UIManager::Get()->GoToPage("StartPage");
    const auto play = [gameplay] { gameplay->GetObject().SendMessage("LoadNewLevel", false); };
    EXPECT_EQ(StatesFor(8.0f, play), (std::vector<int>{kMenu, kBlend, kFollow}));
}

TEST_F(CameraInGameTest, TheBlendTakesASecondAndAHalfOfTheRunsStart) {
    int frames = 0;
    for (int i = 0; i < 1200 && State() != kBlend; ++i) {
        world->Step(1.0 / 60.0);
    }
    ASSERT_EQ(State(), kBlend);
    const auto* blend = world->FindWithTag("MainCamera")->GetComponent<InterpolateState>();
    float lastShare = -1.0f;
    bool rising = true;
    for (; frames < 600 && State() == kBlend; ++frames) {
        world->Step(1.0 / 60.0);
        rising = rising && blend->LerpTime() >= lastShare;
        lastShare = blend->LerpTime();
    }
    EXPECT_EQ(State(), kFollow);
    EXPECT_TRUE(rising);
    // 1.5 s of frames of 1/60 s, give or take the frames the master clock may stand still meanwhile.
    EXPECT_GE(frames, 88);
    EXPECT_LE(frames, 120);
}

}  // namespace
