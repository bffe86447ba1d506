/*
 * These tests drive the sessions manager, the trusted clock and the play-time counter through runs
 * of the application that share one preference file. Launch destroys the previous world, reopens
 * the file, builds a new world and steps one frame, so begin signals and catch-up expiries have
 * already arrived when it returns. Tests then move time with Pass, FrameAfter or a direct change
 * of deviceNow, and read the signals that the listener recorded in heard. State reaches the next
 * run through what the managers save: calling Quit before the next Launch models a proper exit,
 * and leaving it out models a killed process.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DateTimeManager.h"
#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvanePlayTimeCounter.h"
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

// Dates such as deviceNow are counted in ticks, so second counts are multiplied by this before
// they are added to a date.
constexpr std::int64_t kSecond = UtcDate::kTicksPerSecond;


// What the other managers would hear, under the message names they register with.
struct Heard {
    // Entries stand in order of arrival, so one comparison checks both which signals came and
    // their sequence.
    std::vector<std::string> events;
    // Copies taken at the signal: an expired timer leaves the manager, so its final times could
    // not be looked up afterwards.
    std::vector<Timer> expired;
};

// Turns each signal into an entry of Heard. Expiries are recorded twice, as text for the order and
// as a whole timer for its times.
class SessionListener : public engine::Component {
public:
    // The component keeps a pointer, so the Heard object must outlive the world. Launch empties
    // the fixture's object in place, which leaves its address unchanged from run to run.
    explicit SessionListener(Heard& heard) : heard(&heard) {}
    void OnDailyBonusSessionBegin() { heard->events.push_back("begin"); }
    void FuelManagerSessionEnd() { heard->events.push_back("end"); }
    void OnFuelTimerExpired(const Timer& timer) {
        heard->events.push_back("expired " + timer.id);
        heard->expired.push_back(timer);
    }
    // The quoted names must match the strings given to AddTarget in Launch, since handlers are
    // found by name.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnDailyBonusSessionBegin", &SessionListener::OnDailyBonusSessionBegin>,
        engine::Answer<"FuelManagerSessionEnd", &SessionListener::FuelManagerSessionEnd>,
        engine::Answer<"OnFuelTimerExpired", &SessionListener::OnFuelTimerExpired>>{};

private:
    Heard* heard;
};

// The fuel manager's kind of handler: on an expiry it changes the timers.
class TimerChanger : public engine::Component {
public:
    // Runs while the manager is still walking its timers, so it shortens and extends the list
    // under that walk. Since "ff" is set with a time reset, a second call puts the same timer back
    // to a full hour and adds no second one.
    void OnFuelTimerExpired(const Timer&) {
        KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance();
        manager->RemoveTimer("a");
        manager->RemoveTimer("b");
        manager->SetTimer("ff", 1h, true);
    }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnFuelTimerExpired", &TimerChanger::OnFuelTimerExpired>>{};
};

// One run of the application: its world with the trusted clock, the sessions manager and the play-time
// counter on a manager object, and a listener on the sessions manager's signals.
struct AppRun {
    // Owns the components that the three pointers below refer to; they dangle once the run is
    // destroyed, as do references a test took from an earlier Launch.
    engine::World world;
    DateTimeManager* clock = nullptr;
    KorvaneSessionsManager* sessions = nullptr;
    KorvanePlayTimeCounter* playTime = nullptr;
};

// Runs in a row on one preference file, with the device date and the tick count in the test's hands.
class SessionsTest : public SimulatedProcessFixture {
protected:
    SessionsTest() : SimulatedProcessFixture("korvane-sessions-") {
        // The store is opened here as well as in Launch, so that a test can plant stored values
        // before its first run.
        engine::Preferences::Default().Open(file);
        EncryptedPlayerPrefs::UseStore(nullptr);
    }
    ~SessionsTest() override { run.reset(); }

    // A new process: whatever was not saved is gone, the store is read from its file again and the cipher is
    // set up afresh. The first frame runs the managers' starts.
    AppRun& Launch(const std::function<void(DateTimeManager&)>& configure = {}) {
        // The old world goes without its quit hooks, which is what makes a Launch without Quit a
        // kill. It also goes before heard is emptied, so nothing of the old run can show up in the
        // new record.
        run.reset();
        engine::Application::Reset();
        engine::Preferences::Default().Open(file);
        EncryptedPlayerPrefs::UseStore(nullptr);
        heard = {};
        run = std::make_unique<AppRun>();
        // Engine time then moves by what the test passes in, not by the real clock.
        run->world.GetTime().UseManualSource();
        engine::Object& managers = run->world.CreateObject("Managers");
        run->clock = &managers.AddComponent<DateTimeManager>();
        // Runs before the first frame, so an address or timeout set here is in place when the
        // clock starts its request.
        if (configure) {
            configure(*run->clock);
        }
        run->sessions = &managers.AddComponent<KorvaneSessionsManager>();
        run->playTime = &managers.AddComponent<KorvanePlayTimeCounter>();
        engine::Object& listener = run->world.CreateObject("Listener");
        listener.AddComponent<SessionListener>(heard);
        // Targets are added before the first Step because the session can begin, and stored timers
        // can expire, within that frame.
        run->sessions->onSessionBegin.AddTarget(listener, "OnDailyBonusSessionBegin");
        run->sessions->onSessionEnd.AddTarget(listener, "FuelManagerSessionEnd");
        run->sessions->onTimerExpired.AddTarget(listener, "OnFuelTimerExpired");
        // A step of zero seconds runs the starts without letting any time pass.
        run->world.Step(0.0);
        return *run;
    }

    // The engine's quit path: every component's quit hook.
    void Quit() { engine::Application::RunQuitHooks(run->world); }

    // Time passing while the game runs: the device date, the tick count and the engine's real time agree.
    void Pass(std::int64_t seconds) {
        // One span goes to three clocks in their own units: 600 s is 600 * kSecond ticks of date,
        // 600,000 ms of tick count and 600.0 s of engine time. No frame is run, so timers notice
        // the change at the next Step.
        deviceNow += seconds * kSecond;
        tick += seconds * 1000;
        run->world.GetTime().Advance(static_cast<double>(seconds));
    }

    // A frame after ms milliseconds of tick count (and nothing else).
    void FrameAfter(std::int64_t ms) {
        // The device date stays put, so a timer that moves here is shown to count down by the tick
        // count and not by the date.
        tick += ms;
        run->world.Step(0.0);
    }

    // The default -99 marks a key that was not written, as opposed to a stored 0.
    static std::int32_t StoredInt(const char* name) { return EncryptedPlayerPrefs::GetInt(name, -99); }

    // Declared before run and so destroyed after it: the listener in the world points here.
    Heard heard;
    std::unique_ptr<AppRun> run;
};

TEST_F(SessionsTest, FirstRunEndsProperlyAndTheNextRunCountsOnFromItsEnd) {
    const std::int64_t firstBegin = deviceNow;
    engine::LogCapture log;
    KorvaneSessionsManager& first = *Launch().sessions;
    EXPECT_TRUE(first.HasSessionBegun());  // no network: the device date, unverified, at once
    EXPECT_TRUE(first.IsFirstSession());
    EXPECT_EQ(first.GetSessionCounter(), 0);
    EXPECT_EQ(first.GetSecondsPassedSinceLastSessionEnd(), 0);
    EXPECT_EQ(first.GetCurrentSessionBegin(), firstBegin);
    EXPECT_FALSE(first.IsCurrentSessionBeginValid());
    // The counter starts at 0 for the first session and is already stored at the begin, before any
    // quit.
    EXPECT_EQ(StoredInt("session_counter_key"), 0);
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("fld"), firstBegin);
    EXPECT_EQ(StoredInt("fldv"), 0);
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("lsbd"), firstBegin);
    EXPECT_EQ(heard.events, std::vector<std::string>{"begin"});
    EXPECT_TRUE(log.Has("*** SESSION BEGIN ***"));
    EXPECT_TRUE(log.Has("Session counter: 0"));

    Pass(600);
    KorvaneSessionsManager::TimeSpan length{};
    // The result tells whether the span rests on verified dates. It is false here because the
    // begin came from the device date, yet the span is still filled in.
    EXPECT_FALSE(first.GetSessionTimeSpan(length));
    EXPECT_EQ(length, 600s);
    Quit();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_TRUE(log.Has("Session duration: 00:10:00"));
    const std::int64_t firstEnd = firstBegin + 600 * kSecond;

    // Only the date moves while the game is closed, so the next run must work out the gap from the
    // stored end.
    deviceNow += 3600 * kSecond;  // closed for an hour
    KorvaneSessionsManager& second = *Launch().sessions;
    EXPECT_FALSE(second.IsFirstSession());
    EXPECT_EQ(StoredInt("fl"), 0);
    EXPECT_EQ(second.GetSessionCounter(), 1);
    EXPECT_EQ(second.GetSecondsPassedSinceLastSessionEnd(), 3600);
    EXPECT_EQ(second.GetCurrentSessionBegin(), firstEnd + 3600 * kSecond);
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("lsed"), firstEnd);
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("fld"), firstBegin);  // the first session stays the first

    // The first run took 600 s and the pause 3600 s, so 125,400 s more make 129,600 s, or 36 h,
    // since the first begin. That is one and a half days, and whole days are counted, hence 1. The
    // result is false again because the dates are unverified.
    Pass(36 * 3600 - 3600 - 600);  // 36 h after the first session's begin
    std::int32_t days = -1;
    EXPECT_FALSE(second.GetDaysPassedSinceFirstSession(days));
    EXPECT_EQ(days, 1);
}

// The counter is saved at the begin and survives the kill, so the second run reads 1. The timer
// and the session end are saved at quit and are lost. Without an end the run counts as a first
// session, which also replaces the stored first date.
TEST_F(SessionsTest, RunKilledWithoutQuitKeepsNoEndAndTheNextRunIsFirstAgain) {
    Launch().sessions->SetTimer("ff", 10min, true);
    Pass(60);
    deviceNow += 3600 * kSecond;
    KorvaneSessionsManager& next = *Launch().sessions;
    EXPECT_TRUE(next.IsFirstSession());
    EXPECT_EQ(next.GetSessionCounter(), 1);  // every begun session counts
    EXPECT_FALSE(next.HasTimer("ff"));
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("fld"), deviceNow);
}

TEST_F(SessionsTest, TimerCatchesUpWithTheTimeTheGameWasClosed) {
    struct Case {
        std::int64_t closedSeconds;
        bool expiresAtBegin;
    };
    // A ten-minute timer is closed over for longer and for shorter than it has left, so the first
    // case runs out while the game is closed and the second goes on with 6 minutes.
    for (const Case& c : {Case{15 * 60, true}, Case{4 * 60, false}}) {
        Launch().sessions->SetTimer("ff", 10min, true);
        Quit();
        deviceNow += c.closedSeconds * kSecond;
        KorvaneSessionsManager& sessions = *Launch().sessions;
        if (c.expiresAtBegin) {
            // The catch-up comes before the begin signal, so handlers of the begin already find
            // the spent timer gone.
            EXPECT_EQ(heard.events, (std::vector<std::string>{"expired ff", "begin"}));
            ASSERT_EQ(heard.expired.size(), 1u);
            // The elapsed time takes the whole 15 minutes of closure, past the timer's 10, while
            // the remaining time stops at zero.
            EXPECT_EQ(heard.expired[0].elapsedTime, 900s);
            EXPECT_EQ(heard.expired[0].remainingTime, 0s);
            EXPECT_FALSE(sessions.HasTimer("ff"));
        } else {
            Timer timer;
            ASSERT_TRUE(sessions.TryGetTimer("ff", timer));
            EXPECT_EQ(timer.remainingTime, 6min);
            EXPECT_EQ(timer.elapsedTime, 4min);
            FrameAfter(1000);
            ASSERT_TRUE(sessions.TryGetTimer("ff", timer));
            EXPECT_EQ(timer.remainingTime, 5min + 59s);
            // 5 min 59 s is 359,000 ms, so this frame brings the remaining time to exactly zero,
            // which is enough to expire.
            FrameAfter(359'000);
            EXPECT_FALSE(sessions.HasTimer("ff"));
            EXPECT_EQ(heard.events, (std::vector<std::string>{"begin", "expired ff"}));
        }
        // Quit writes to the store, so it has to come before the deletion; the Save then carries
        // the deletion to the file that the next Launch reads.
        Quit();
        EncryptedPlayerPrefs::DeleteAll();  // a fresh install for the next case
        EncryptedPlayerPrefs::Save();
    }
}

TEST_F(SessionsTest, TimersAreSavedAtQuitInWholeMillisecondsAndReadBack) {
    KorvaneSessionsManager& sessions = *Launch().sessions;
    sessions.SetTimer("ff", 10min, true);
    sessions.SetTimer("wct", std::chrono::hours(24 * 7), true);
    // An amount that is not a whole second shows that milliseconds survive saving.
    FrameAfter(1234);
    Timer before;
    // A copy, because the manager it comes from is destroyed by the next Launch.
    ASSERT_TRUE(sessions.TryGetTimer("wct", before));
    EXPECT_EQ(StoredInt("tc"), -99);  // nothing is written before the quit
    Quit();
    EXPECT_EQ(StoredInt("tc"), 2);
    // The number at the end of each key is the timer's position in the list: "wct" was set second,
    // so it is stored under 1.
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("tid1", ""), "wct");
    EXPECT_EQ(EncryptedPlayerPrefs::GetLong("tet1", -1), 1234);
    EXPECT_EQ(EncryptedPlayerPrefs::GetLong("trt1", -1), 7 * 24 * 3600 * 1000 - 1234);
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("ted1"), before.expireDate);

    KorvaneSessionsManager& next = *Launch().sessions;  // closed for no time at all
    Timer after;
    ASSERT_TRUE(next.TryGetTimer("wct", after));
    EXPECT_EQ(after.expireDate, before.expireDate);
    EXPECT_EQ(after.elapsedTime, before.elapsedTime);
    EXPECT_EQ(after.remainingTime, before.remainingTime);
}

TEST_F(SessionsTest, SetTimerRestartsOrContinuesARunningTimer) {
    struct Case {
        bool resetTime;
        std::chrono::seconds remaining;
        std::chrono::seconds elapsed;
    };
    // With a timer 300 s into its run, a new length of 420 s without a reset keeps the elapsed 300
    // s and leaves 120 s; with a reset all 420 s remain and elapsed returns to 0. The second case
    // launches without a quit, so the timers of the first were not saved and do not carry over.
    for (const Case& c : {Case{false, 120s, 300s}, Case{true, 420s, 0s}}) {
        KorvaneSessionsManager& sessions = *Launch().sessions;
        sessions.SetTimer("ff", 600s, true);
        sessions.SetTimer("other", 600s, true);
        Pass(300);
        // Pass runs no frame; this one lets the manager take in the 300 s before the timer is set
        // again.
        FrameAfter(0);
        sessions.SetTimer("ff", 420s, c.resetTime);
        Timer timer;
        ASSERT_TRUE(sessions.TryGetTimer("ff", timer));
        EXPECT_EQ(timer.remainingTime, c.remaining) << "reset " << c.resetTime;
        EXPECT_EQ(timer.elapsedTime, c.elapsed);
        // The expected date is now plus the remaining time, converted from seconds to ticks.
        EXPECT_EQ(timer.expireDate, deviceNow + UtcDate::TimeSpan(c.remaining).count());
        EXPECT_EQ(sessions.Timers().front().id, "ff");  // its place stays
    }
}

TEST_F(SessionsTest, RemovalMovesTheLastTimerAndExpiriesComeInReverseOrder) {
    KorvaneSessionsManager& sessions = *Launch().sessions;
    for (const char* id : {"a", "b", "c"}) {
        sessions.SetTimer(id, 1s, true);
    }
    EXPECT_FALSE(sessions.RemoveTimer("z"));
    // The last timer fills the gap: a, b, c becomes c, b. Positions are therefore not stable
    // across a removal.
    ASSERT_TRUE(sessions.RemoveTimer("a"));
    ASSERT_EQ(sessions.Timers().size(), 2u);
    EXPECT_EQ(sessions.Timers()[0].id, "c");
    EXPECT_EQ(sessions.Timers()[1].id, "b");
    // Filled with other values first, so the checks show that a failed lookup clears the output
    // instead of leaving it as it was.
    Timer none{"x", 5, 1s, 1s};
    EXPECT_FALSE(sessions.TryGetTimer("a", none));
    EXPECT_EQ(none.id, "");
    EXPECT_EQ(none.expireDate, 0);
    EXPECT_EQ(none.remainingTime, 0s);

    sessions.SetTimer("a", 1s, true);  // now c, b, a
    // One millisecond short of the second, nothing expires; the next frame spends it. The walk
    // then goes from the back of c, b, a, giving a, b, c.
    FrameAfter(999);
    EXPECT_EQ(heard.events, std::vector<std::string>{"begin"});
    FrameAfter(1);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"begin", "expired a", "expired b", "expired c"}));
    EXPECT_TRUE(sessions.Timers().empty());
}

TEST_F(SessionsTest, ExpiryHandlerThatRemovesTimersCutsTheWalkShortSafely) {
    KorvaneSessionsManager& sessions = *Launch().sessions;
    for (const char* id : {"a", "b", "c", "d"}) {
        sessions.SetTimer(id, 1s, true);
    }
    engine::Object& clearing = run->world.CreateObject("Clearing");
    clearing.AddComponent<TimerChanger>();
    sessions.onTimerExpired.AddTarget(clearing, "OnFuelTimerExpired");
    // The walk starts at the back with d, whose handler removes a and b before their turn, so
    // those two are not reported although their second is up. The walk still reaches c, whose
    // handler call restarts "ff", the one timer left.
    FrameAfter(1000);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"begin", "expired d", "expired c"}));
    ASSERT_EQ(sessions.Timers().size(), 1u);
    EXPECT_EQ(sessions.Timers()[0].id, "ff");
}

TEST_F(SessionsTest, DamagedStoredTimersAreClampedBeforeUse) {
    // Fits in 64 bits but lies beyond the largest date, and as milliseconds it would overflow when
    // scaled to ticks. The limits therefore have to be applied before any conversion or sum.
    constexpr std::int64_t kHuge = 9'000'000'000'000'000'000;
    constexpr std::int64_t kMaxMs = UtcDate::kMaxTicks / UtcDate::kTicksPerMillisecond;
    // Together with the stored end date this makes the launch a later session, so the stored
    // timers are read.
    EncryptedPlayerPrefs::SetInt("fl", 0);
    EncryptedPlayerPrefs::SetUtcDate("lsed", deviceNow);
    EncryptedPlayerPrefs::SetInt("tc", 2);
    EncryptedPlayerPrefs::SetString("tid0", "huge");
    EncryptedPlayerPrefs::SetUtcDate("ted0", kHuge);
    EncryptedPlayerPrefs::SetLong("tet0", kHuge);
    EncryptedPlayerPrefs::SetLong("trt0", kHuge);
    EncryptedPlayerPrefs::SetString("tid1", "negative");
    EncryptedPlayerPrefs::SetUtcDate("ted1", deviceNow + 3600 * kSecond);
    EncryptedPlayerPrefs::SetLong("trt1", -5000);
    EncryptedPlayerPrefs::Save();

    deviceNow += 10 * kSecond;
    // The ten closed seconds are added to and taken from times already cut to the limit, which
    // gives the maximum plus 10 s and minus 10 s below. The negative timer's expiry follows the
    // begin, whereas one that ran out during closure comes ahead of it.
    KorvaneSessionsManager& sessions = *Launch().sessions;
    // The spent one expires on the first frame although its date is an hour ahead.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"begin", "expired negative"}));
    Timer huge;
    ASSERT_TRUE(sessions.TryGetTimer("huge", huge));
    EXPECT_EQ(huge.expireDate, UtcDate::kMaxTicks);
    EXPECT_EQ(huge.elapsedTime, UtcDate::FromMilliseconds(kMaxMs) + 10s);
    EXPECT_EQ(huge.remainingTime, UtcDate::FromMilliseconds(kMaxMs) - 10s);
    FrameAfter(1000);
    ASSERT_TRUE(sessions.TryGetTimer("huge", huge));
    EXPECT_EQ(huge.remainingTime, UtcDate::FromMilliseconds(kMaxMs) - 11s);

    // A count below zero must read no timers, and the largest possible count must stop at the
    // manager's limit instead of looping two billion times.
    for (const std::int32_t count : {-3, std::numeric_limits<std::int32_t>::max()}) {
        EncryptedPlayerPrefs::SetInt("tc", count);
        EncryptedPlayerPrefs::Save();
        engine::LogCapture log;
        KorvaneSessionsManager& damaged = *Launch().sessions;
        // Timers that were read may already have expired in the first frame, so those reported are
        // added to those still held. Launch emptied heard, so the sum covers this run alone.
        const std::size_t read = damaged.Timers().size() + heard.expired.size();
        EXPECT_EQ(read, count < 0 ? 0u : static_cast<std::size_t>(KorvaneSessionsManager::kMaxStoredTimers));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "stored timer count " + std::to_string(count)));
    }
}

TEST_F(SessionsTest, DeviceClockMovedBackGivesNoCatchUpAndTheEndDoesNotMoveBack) {
    Launch().sessions->SetTimer("ff", 10min, true);
    const std::int64_t end = deviceNow;
    Quit();
    deviceNow -= 3600 * kSecond;
    KorvaneSessionsManager& sessions = *Launch().sessions;
    // The raw difference is reported with its sign; it is the timer's catch-up that treats a
    // negative gap as none.
    EXPECT_EQ(sessions.GetSecondsPassedSinceLastSessionEnd(), -3600);
    Timer timer;
    ASSERT_TRUE(sessions.TryGetTimer("ff", timer));
    EXPECT_EQ(timer.remainingTime, 10min);
    EXPECT_EQ(timer.elapsedTime, 0s);
    Pass(60);
    Quit();
    // The second run quits 3540 s before the stored end, and the later of the two dates is kept.
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("lsed"), end);
}

// A server that takes connections and never answers: the begin keeps waiting for the trusted date.
class SilentServer {
public:
    SilentServer() {
        socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Binding to port 0 lets the system pick a free port, which getsockname reads back.
        // Listening is enough for a client to connect, since the system completes connections in
        // the backlog without an accept. If a call fails, port stays 0 and the test stops at its
        // first assertion.
        if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(socketFd, 8) == 0 &&
            ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~SilentServer() { ::close(socketFd); }
    // A copy would close the same descriptor a second time.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int socketFd = -1;
    int port = 0;
};

TEST_F(SessionsTest, QuitWhileTheBeginWaitsEndsTheSessionAndALateDateBeginsNothing) {
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    // Set before Launch, because the clock decides in the first frame whether to ask the server.
    engine::Device::SetNetworkReachableOverride(true);
    AppRun& waiting = Launch([&](DateTimeManager& clock) {
        clock.SetTimeServerAddress("http://127.0.0.1:" + std::to_string(silent.port));
        clock.requestTimeout = 1.0f;
    });
    KorvaneSessionsManager& sessions = *waiting.sessions;
    ASSERT_TRUE(waiting.clock->IsRequestRunning());
    EXPECT_FALSE(sessions.HasSessionBegun());
    sessions.SetTimer("ff", 1s, true);
    // Five times the timer's length goes by, so it would be gone if it were counting.
    FrameAfter(5000);
    EXPECT_TRUE(sessions.HasTimer("ff"));  // timers wait for the begin

    Quit();
    // The end is signalled although no begin was, and the timers are saved too, as the stored
    // count of 1 shows.
    EXPECT_EQ(heard.events, std::vector<std::string>{"end"});
    EXPECT_EQ(StoredInt("fl"), -99);  // no first session was recorded, so the next run is the first again
    EXPECT_EQ(StoredInt("tc"), 1);

    // At most 20 frames of 0.1 s, or 2 s against a timeout of 1 s; the bound keeps a request that
    // does not finish from hanging the test.
    for (int frame = 0; frame < 20 && waiting.clock->IsRequestRunning(); ++frame) {
        waiting.world.Step(0.1);
    }
    ASSERT_FALSE(waiting.clock->IsRequestRunning());
    waiting.world.Step(0.1);  // the waiting begin hears of the failure at the end of a frame
    waiting.world.Step(0.1);
    EXPECT_FALSE(sessions.HasSessionBegun());
    EXPECT_EQ(heard.events, std::vector<std::string>{"end"});

    // With the network off again, the next run begins on the device date in its first frame
    // instead of waiting.
    engine::Device::SetNetworkReachableOverride(false);
    EXPECT_TRUE(Launch().sessions->IsFirstSession());
}

TEST_F(SessionsTest, WithoutATrustedClockTheSessionBeginsOnTheDeviceDate) {
    // This test builds its world by hand to leave out the DateTimeManager, so it has to do the
    // reset that Launch otherwise does.
    engine::Application::Reset();
    engine::World world;
    world.GetTime().UseManualSource();
    engine::LogCapture log;
    auto& sessions = world.CreateObject("Sessions").AddComponent<KorvaneSessionsManager>();
    world.Step(0.0);
    EXPECT_TRUE(sessions.HasSessionBegun());
    EXPECT_EQ(sessions.GetCurrentSessionBegin(), deviceNow);
    EXPECT_FALSE(sessions.IsCurrentSessionBeginValid());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no trusted clock"));
}

TEST_F(SessionsTest, PlayTimeAddsUpOverRunsThatQuit) {
    // The end of a headless run is a quit as well.
    AppRun& first = Launch();
    // 120 frames of one second each; the run ends through the quit hooks, so no Quit call follows.
    engine::Application::RunHeadless(first.world, 120, 1.0);
    EXPECT_EQ(engine::Preferences::Default().GetFloat("total_play_time", -1.0f), 120.0f);
    EXPECT_EQ(StoredInt("fl"), 0);  // the sessions manager ended its session on the same path

    AppRun& killed = Launch();
    for (int frame = 0; frame < 30; ++frame) {
        killed.world.Step(1.0);
    }
    EXPECT_EQ(killed.playTime->GetSessionTime(), 30.0f);
    // The saved 120 s plus 30 s of this run. It ends without a quit, so the third run starts from
    // 120 again and reaches 130 after its 10 s.
    EXPECT_EQ(killed.playTime->GetPlayTime(), 150.0f);

    AppRun& third = Launch();  // the killed run added nothing
    third.world.Step(10.0);
    EXPECT_EQ(third.playTime->GetPlayTime(), 130.0f);
    EXPECT_EQ(third.playTime->GetSessionTime(), 10.0f);
    Quit();
    EXPECT_EQ(engine::Preferences::Default().GetFloat("total_play_time", -1.0f), 130.0f);
}

TEST_F(SessionsTest, DamagedPlayTimeStartsFromZero) {
    engine::Preferences::Default().SetFloat("total_play_time", -5.0f);
    // Launch reads the store again from its file, so the planted value must be there first.
    engine::Preferences::Default().Save();
    engine::LogCapture log;
    AppRun& r = Launch();
    r.world.Step(2.0);
    // The stored -5 is dropped rather than added to, which would have given -3.
    EXPECT_EQ(r.playTime->GetPlayTime(), 2.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "stored play time"));
}

}  // namespace
