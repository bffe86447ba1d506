/*
 * Checks that the time manager steps its clocks, mirrors the master clock into the engine's time
 * scale, and broadcasts pause and resume to the level. Listener components append to one shared
 * list, so a test can compare both which objects were told and in what order. Pauses are counted:
 * only the first pause and the last resume cause a broadcast. The fixtures build the reader, then
 * the manager, then the level, and every test moves time or focus by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TimeManager.h"
#include "tests/support/core/FakeLevelRoot.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

// Shared by all listeners and across tests; the fixture's constructor empties it.
std::vector<std::string> heard;

// Receives the broadcast by message name through the table in kMessages, without overriding a
// virtual method.
class PauseListener : public engine::Component {
public:
    void OnPause() {
        heard.push_back(GetObject().Name() + ":OnPause");
        // Pauses again from inside the broadcast. The clock must already count as paused by then,
        // or this call would start another broadcast and recurse.
        if (pauseAgain) {
            TimeManager::Instance()->MasterSource()->Pause();
        }
    }
    void OnResume() { heard.push_back(GetObject().Name() + ":OnResume"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPause", &PauseListener::OnPause>,
                                                      engine::Answer<"OnResume", &PauseListener::OnResume>>{};
    bool pauseAgain = false;
};

// Reads the master clock in its own update; created before the manager.
class Reader : public engine::Component {
public:
    void Update() override { seen = TimeManager::Instance()->MasterSource()->TotalTime(); }
    // Minus one marks that Update has not run yet, since a running clock starts at zero.
    float seen = -1.0f;
};

class TimeManagerTest : public ::testing::Test {
protected:
    TimeManagerTest() {
        heard.clear();
        // The quit request is process-wide, so it is reset both before and after each test.
        engine::Application::Reset();
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
    }
    ~TimeManagerTest() override { engine::Application::Reset(); }

    TimeManager& Manager() { return *TimeManager::Instance(); }
    XOL::Core::TimeSource& Master() { return *Manager().MasterSource(); }
    float TimeScale() { return world.GetTime().TimeScale(); }

    engine::World world;
    // Declared before the manager, so its component is created first. It can see the current
    // frame's time only if the manager is updated ahead of it regardless of creation order.
    Reader& reader = world.CreateObject("reader").AddComponent<Reader>();
    TimeManager& manager = world.CreateObject("TimeManager").AddComponent<TimeManager>();
};

class WithLevel : public TimeManagerTest {
protected:
    // Car sits two levels below the root, so hearing from it shows that the broadcast reaches deep
    // descendants, parents first.
    WithLevel() {
        level.AddComponent<FakeLevelRoot>();
        listener = &level.AddComponent<PauseListener>();
        world.CreateObject("Car", &world.CreateObject("Road", &level)).AddComponent<PauseListener>();
    }
    engine::Object& level = world.CreateObject("Level");
    PauseListener* listener = nullptr;
};

TEST_F(WithLevel, PausingTheMasterStopsEngineTimeAndTellsTheWholeLevel) {
    // Resuming must bring back this multiplier, so 0.75 tells a restored scale from a plain reset
    // to 1.
    Master().SetTimeMultiplier(0.75f);
    Master().Pause();
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Level:OnPause", "Car:OnPause"}));
    Master().Pause();  // nested: no second broadcast
    Master().Resume();
    EXPECT_EQ(heard.size(), 2u);
    // The second resume matches the first pause; only now does the count reach zero.
    Master().Resume();
    EXPECT_FLOAT_EQ(TimeScale(), 0.75f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Level:OnPause", "Car:OnPause", "Level:OnResume", "Car:OnResume"}));
}

// The listener's own pause raises the count to 2 without a second broadcast, so it takes two
// resumes to run again.
TEST_F(WithLevel, APauseMadeByAReceiverOfOnPauseOnlyCounts) {
    listener->pauseAgain = true;
    Master().Pause();
    listener->pauseAgain = false;
    EXPECT_EQ(heard, (std::vector<std::string>{"Level:OnPause", "Car:OnPause"}));
    Master().Resume();
    EXPECT_TRUE(Master().IsPaused());
    Master().Resume();
    EXPECT_FALSE(Master().IsPaused());
}

TEST_F(WithLevel, MultiplierOfTheMasterDrivesTheEngineTimeScaleEvenWhilePaused) {
    // A negative multiplier is clamped to 0. Engine time stops, yet the clock does not count as
    // paused, because the two states are separate.
    Master().SetTimeMultiplier(-3.0f);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_FALSE(Master().IsPaused());
    Master().Pause();
    // Takes effect on the engine scale at once, although the pause count is untouched.
    Master().SetTimeMultiplier(0.5f);
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
    EXPECT_TRUE(Master().IsPaused());

    XOL::Core::TimeSource other;  // not the master: the engine's time scale is left alone
    other.SetTimeMultiplier(2.0f);
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
    EXPECT_FALSE(other.IsMaster());
    EXPECT_TRUE(Master().IsMaster());
}

// A missing level root is a normal state, as in a scene without a level: the broadcast is skipped
// without a warning.
TEST_F(TimeManagerTest, WithoutALevelRootPausingStillStopsTimeAndLogsNothing) {
    engine::LogCapture log;
    Master().Pause();
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TimeManagerTest, StepsEveryRegisteredClockOnceAFrameBeforeOtherComponents) {
    auto extra = std::make_shared<XOL::Core::TimeSource>();
    auto removed = std::make_shared<XOL::Core::TimeSource>();
    manager.AddSource(extra);
    manager.AddSource(removed);
    world.Step(0.05);
    EXPECT_NEAR(Master().TotalTime(), 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(reader.seen, Master().TotalTime());  // updated before the reader ran
    EXPECT_NEAR(extra->TotalTime(), 0.05f, 1e-5f);

    // Removal goes by raw pointer, and the local shared pointer keeps the clock alive for the last
    // check.
    manager.RemoveSource(removed.get());
    extra->Pause();
    world.Step(0.05);
    EXPECT_NEAR(Master().TotalTime(), 0.10f, 1e-5f);
    // This clock is still registered but paused, while the removed one is no longer stepped; both
    // stay at 0.05.
    EXPECT_NEAR(extra->TotalTime(), 0.05f, 1e-5f);
    EXPECT_NEAR(removed->TotalTime(), 0.05f, 1e-5f);
}

// The two identical notices in a row must count as one change, for loss and for return.
TEST_F(WithLevel, LosingFocusPausesTheMasterOnceAndRegainingItResumes) {
    world.SetApplicationFocus(false);
    world.SetApplicationFocus(false);
    EXPECT_TRUE(Master().IsPaused());
    Master().Resume();  // a repeated notice must not have paused twice
    EXPECT_FALSE(Master().IsPaused());
    Master().Pause();
    // The pause released here was made by hand, so regaining focus resumes the master whichever
    // call paused it.
    world.SetApplicationFocus(true);
    world.SetApplicationFocus(true);
    EXPECT_FALSE(Master().IsPaused());
    EXPECT_EQ(heard, (std::vector<std::string>{"Level:OnPause", "Car:OnPause", "Level:OnResume", "Car:OnResume",
                                               "Level:OnPause", "Car:OnPause", "Level:OnResume", "Car:OnResume"}));

    // With this off, a focus change leaves the clock alone.
    manager.managefocus = false;
    world.SetApplicationFocus(false);
    EXPECT_FALSE(Master().IsPaused());
}

TEST_F(WithLevel, ReplacingTheMasterBroadcastsOnlyAChangeOfPauseState) {
    auto paused = std::make_shared<XOL::Core::TimeSource>();
    // Paused before it becomes master, so the broadcast below comes from the replacement and not
    // from this call.
    paused->Pause();
    auto running = std::make_shared<XOL::Core::TimeSource>();
    const float scale = TimeScale();

    manager.SetMasterSource(paused);
    EXPECT_EQ(heard, (std::vector<std::string>{"Level:OnPause", "Car:OnPause"}));
    // Installing a paused clock announces the pause but leaves the engine's time scale as it was.
    EXPECT_EQ(TimeScale(), scale);
    EXPECT_TRUE(paused->IsMaster());

    heard.clear();
    manager.SetMasterSource(running);
    EXPECT_EQ(heard, (std::vector<std::string>{"Level:OnResume", "Car:OnResume"}));
    heard.clear();
    // Running replaces running, so there is no change to announce.
    manager.SetMasterSource(std::make_shared<XOL::Core::TimeSource>());
    EXPECT_TRUE(heard.empty());

    engine::LogCapture log;
    // Null is refused with one warning, and the manager still has a master, so callers can go on
    // dereferencing it.
    manager.SetMasterSource(nullptr);
    EXPECT_NE(Manager().MasterSource(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(TimeManagerTest, DestroyingTheManagerClearsTheInstance) {
    // Holds the clock beyond the manager's life so that its master flag can still be read
    // afterwards.
    auto master = manager.MasterSource();
    world.DestroyImmediate(manager.GetObject());
    EXPECT_EQ(TimeManager::Instance(), nullptr);
    EXPECT_FALSE(master->IsMaster());
}

// Only the start page's quit question quits: the key's release by itself leaves the game running.
TEST_F(TimeManagerTest, TheBackKeysReleaseDoesNotQuit) {
    // Press and release fall in separate frames so that each is seen as its own change, and the
    // second round covers a repeated press.
    for (int i = 0; i < 2; ++i) {
        world.GetInput().SetKey(engine::KeyCode::Escape, true);
        world.Step();
        world.GetInput().SetKey(engine::KeyCode::Escape, false);
        world.Step();
    }
    EXPECT_FALSE(engine::Application::QuitRequested());
}

}  // namespace
