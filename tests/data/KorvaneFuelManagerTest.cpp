#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneSessionsManager.h"
#include "data/UtcDate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"
#include "tests/support/data/SimulatedProcessFixture.h"

namespace {

using namespace std::chrono_literals;
using Timer = KorvaneSessionsManager::Timer;
using TimeSpan = UtcDate::TimeSpan;

constexpr std::int64_t kSecond = UtcDate::kTicksPerSecond;
constexpr std::int64_t kPeriodSeconds = 7 * 60;

// Six units shown, a unit every 7 minutes, freezes of 2 hours.
constexpr std::string_view kFuelDocument =
    "<config version=\"1\"><general><visible_fuel value=\"6\"/><fuel_refill duration_minutes=\"7\"/>"
    "<fuel_freeze duration_hours=\"2\" notification_advance_seconds=\"600\"/></general></config>";
constexpr std::string_view kTranslations = "<translations version=\"1\"><language id=\"en\"/></translations>";

// One run of the application with the configuration loader, the sessions manager (no trusted clock: the
// device's date) and the fuel manager on one preference file; the device date and the tick count are the
// test's.
class FuelTest : public SimulatedProcessFixture {
protected:
    FuelTest() : SimulatedProcessFixture("korvane-fuel-") {}
    ~FuelTest() override { world.reset(); }

    // A new process: what was not flushed is gone. The first frame begins the session.
    KorvaneFuelManager& Launch(bool withSessions = true) {
        world.reset();
        engine::Application::Reset();
        engine::Preferences::Default().Open(file);
        EncryptedPlayerPrefs::UseStore(nullptr);
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        engine::Object& managers = world->CreateObject("Managers");
        auto& loader = managers.AddComponent<KorvaneDataLoader>();
        loader.configuration = kFuelDocument;
        loader.localization = kTranslations;
        loader.version = "1";
        sessions = withSessions ? &managers.AddComponent<KorvaneSessionsManager>() : nullptr;
        KorvaneFuelManager& fuel = managers.AddComponent<KorvaneFuelManager>();
        world->Step(0.0);
        return fuel;
    }

    void Quit() { engine::Application::RunQuitHooks(*world); }

    // A frame after that much running time (tick count and device date together).
    void FrameAfter(TimeSpan span) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
        tick += ms;
        deviceNow += ms * UtcDate::kTicksPerMillisecond;
        world->Step(0.0);
    }

    std::optional<Timer> TimerOf(const char* id) const {
        Timer timer;
        return sessions->TryGetTimer(id, timer) ? std::optional<Timer>(timer) : std::nullopt;
    }

    std::unique_ptr<engine::World> world;
    KorvaneSessionsManager* sessions = nullptr;
};

TEST_F(FuelTest, WakingReadsTheGameDataAndAFreshInstallStartsFull) {
    KorvaneFuelManager& fuel = Launch();
    EXPECT_EQ(KorvaneFuelManager::Instance(), &fuel);
    EXPECT_EQ(fuel.MaxFuel(), 6);
    EXPECT_EQ(fuel.Fuel(), 6);
    EXPECT_EQ(fuel.FuelFillTime(), 7min);
    EXPECT_EQ(fuel.FuelFreezeTime(), 2h);
    EXPECT_FALSE(TimerOf("ff"));
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimer(), -1.0f);
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimerNextSlot(), 0.0f);
    EXPECT_EQ(fuel.FuelFreezeTimer(), -1s);
    EXPECT_FALSE(fuel.IsFuelFreezeActive());
}

TEST_F(FuelTest, SettingFuelRunsTheRefillCountdownOnlyBelowTheMaximum) {
    KorvaneFuelManager& fuel = Launch();
    fuel.SetFuel(5);  // from full: a whole period
    ASSERT_TRUE(TimerOf("ff"));
    EXPECT_EQ(TimerOf("ff")->remainingTime, 7min);
    FrameAfter(5min);
    fuel.SetFuel(4);  // the running countdown keeps its time
    EXPECT_EQ(TimerOf("ff")->remainingTime, 2min);
    fuel.SetFuel(8);  // above the maximum: no countdown
    EXPECT_EQ(fuel.Fuel(), 8);
    EXPECT_FALSE(TimerOf("ff"));

    engine::LogCapture log;
    fuel.SetFuel(-3);
    EXPECT_EQ(fuel.Fuel(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "-3"));
}

TEST_F(FuelTest, RemainingTimeUntilTheTankIsFull) {
    KorvaneFuelManager& fuel = Launch();
    fuel.SetFuel(5);
    FrameAfter(4min);  // 3 minutes to the next unit
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimer(), 180.0f);
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimerNextSlot(), 180.0f);
    fuel.SetFuel(3);
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimer(), 180.0f + 2.0f * 420.0f);
    fuel.SetFuel(7);
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimer(), -1.0f);
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimerNextSlot(), 0.0f);

    sessions->RemoveTimer("ff");  // no countdown below the maximum (a freeze removed it): whole periods
    fuel.SetFuel(4);
    sessions->RemoveTimer("ff");
    EXPECT_FLOAT_EQ(fuel.RemainingFuelTimer(), 2.0f * 420.0f);
}

TEST_F(FuelTest, ARefillExpiryHandsOutTheUnitsOfItsLatenessAtTheSamePhase) {
    struct Case {
        std::int32_t fuel;
        double periodsLate;
        std::int32_t expectedFuel;
        std::optional<double> nextSeconds;  // none: no countdown afterwards
    };
    const Case cases[] = {
        {2, 22.5, 6, std::nullopt},  // 3 + 22, capped
        {2, 1.25, 4, 0.75 * 420.0},  // 2 + 1 + 1, then the rest of the running period
        {2, 0.0, 3, 420.0},          // on time: one unit, a whole period
        {2, -0.5, 3, 420.0},         // handled before its date: one unit, a whole period
        {5, 3.0, 6, std::nullopt},   // the last unit fills the tank
        {6, 0.5, 6, std::nullopt},   // a full tank (the period after a freeze) stays full
        {8, 4.0, 8, std::nullopt},   // units above the maximum are kept
    };
    KorvaneFuelManager& fuel = Launch();
    for (const Case& c : cases) {
        fuel.SetFuel(c.fuel);
        sessions->RemoveTimer("ff");
        Timer expired;
        expired.id = "ff";
        const auto lateTicks = static_cast<std::int64_t>(c.periodsLate * kPeriodSeconds * kSecond);
        expired.expireDate = deviceNow - lateTicks;
        fuel.GetObject().SendMessage("OnFuelTimerExpired", expired);
        EXPECT_EQ(fuel.Fuel(), c.expectedFuel) << c.fuel << " late " << c.periodsLate;
        const std::optional<Timer> next = TimerOf("ff");
        ASSERT_EQ(next.has_value(), c.nextSeconds.has_value()) << c.fuel << " late " << c.periodsLate;
        if (next) {
            EXPECT_NEAR(std::chrono::duration<double>(next->remainingTime).count(), *c.nextSeconds, 0.001);
        }
    }
}

TEST_F(FuelTest, TimersOfOtherIdsAreIgnored) {
    KorvaneFuelManager& fuel = Launch();
    fuel.SetFuel(2);
    Timer weekly;
    weekly.id = "wct";
    weekly.expireDate = deviceNow - 100 * kPeriodSeconds * kSecond;
    fuel.GetObject().SendMessage("OnFuelTimerExpired", weekly);
    EXPECT_EQ(fuel.Fuel(), 2);
    EXPECT_EQ(TimerOf("ff")->remainingTime, 7min);
}

TEST_F(FuelTest, FuelRefillsWhileTheGameIsClosed) {
    struct Case {
        TimeSpan closed;
        std::int32_t expectedFuel;
        std::optional<TimeSpan> next;
    };
    const Case cases[] = {
        {20min, 4, 1min},       // 13 minutes late: 1 + 1 units, 6 of the 7 minutes of the next already run
        {3h, 6, std::nullopt},  // far more than enough: full, no countdown
        {5min, 2, 2min},        // not yet due: the countdown goes on from where it was
    };
    for (const Case& c : cases) {
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Preferences::Default().Open(file);
        engine::Preferences::Default().DeleteAll();  // a fresh install for every case
        engine::Preferences::Default().Save();
        Launch().SetFuel(2);
        Quit();
        deviceNow += std::chrono::duration_cast<TimeSpan>(c.closed).count();
        KorvaneFuelManager& fuel = Launch();
        EXPECT_EQ(fuel.Fuel(), c.expectedFuel) << c.closed.count();
        const std::optional<Timer> next = TimerOf("ff");
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.closed.count();
        if (next) {
            EXPECT_NEAR(std::chrono::duration<double>(next->remainingTime).count(),
                        std::chrono::duration<double>(*c.next).count(), 0.001);
        }
        Quit();
    }
}

TEST_F(FuelTest, TheCountIsStoredOnlyWhenTheApplicationQuits) {
    Launch().SetFuel(3);
    KorvaneFuelManager& killed = Launch();  // killed without a quit: the change is lost
    EXPECT_EQ(killed.Fuel(), 6);
    killed.SetFuel(12);
    Quit();
    EXPECT_EQ(Launch().Fuel(), 12);
}

TEST_F(FuelTest, QuittingStoresTheCountEvenWithoutASession) {
    KorvaneFuelManager& fuel = Launch(false);
    fuel.SetFuel(4);
    Quit();
    EXPECT_EQ(Launch(false).Fuel(), 4);
}

TEST_F(FuelTest, ANegativeStoredCountStartsFull) {
    Launch();
    EncryptedPlayerPrefs::SetInt("f", -5);
    EncryptedPlayerPrefs::Save();
    engine::LogCapture log;
    EXPECT_EQ(Launch().Fuel(), 6);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "negative"));
}

TEST_F(FuelTest, AFreezeStopsTheRefillAndStartsAFreshPeriodWhenItEnds) {
    KorvaneFuelManager& fuel = Launch();
    fuel.SetFuel(4);
    FrameAfter(3min);
    fuel.StartFuelFreeze();
    EXPECT_TRUE(fuel.IsFuelFreezeActive());
    EXPECT_FALSE(TimerOf("ff"));
    EXPECT_EQ(fuel.FuelFreezeTimer(), 2h);
    FrameAfter(30min);
    EXPECT_EQ(fuel.FuelFreezeTimer(), 90min);
    EXPECT_EQ(fuel.Fuel(), 4);  // nothing refills meanwhile

    FrameAfter(90min);
    EXPECT_FALSE(fuel.IsFuelFreezeActive());
    EXPECT_EQ(fuel.FuelFreezeTimer(), -1s);
    ASSERT_TRUE(TimerOf("ff"));
    EXPECT_EQ(TimerOf("ff")->remainingTime, 7min);
    FrameAfter(7min);
    EXPECT_EQ(fuel.Fuel(), 5);
}

TEST_F(FuelTest, SpendingFuelDuringAFreezeStartsTheRefillAgain) {
    KorvaneFuelManager& fuel = Launch();
    fuel.StartFuelFreeze();
    fuel.SetFuel(5);
    EXPECT_TRUE(fuel.IsFuelFreezeActive());
    ASSERT_TRUE(TimerOf("ff"));
    EXPECT_EQ(TimerOf("ff")->remainingTime, 7min);
}

TEST_F(FuelTest, AFreezeEndingOnAFullTankLeavesItFull) {
    KorvaneFuelManager& fuel = Launch();
    fuel.StartFuelFreeze();
    FrameAfter(2h);
    ASSERT_TRUE(TimerOf("ff"));  // the fresh period runs even on a full tank
    FrameAfter(7min + 1s);
    EXPECT_EQ(fuel.Fuel(), 6);
    EXPECT_FALSE(TimerOf("ff"));
}

}  // namespace
