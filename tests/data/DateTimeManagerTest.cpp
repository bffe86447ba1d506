/*
 * Checks a date service that asks an HTTP time server for the date and then carries the answer
 * forward, against a real local server and hand-driven clocks. Three kinds of time stay separate:
 * the device date, a steady millisecond count and the engine's frame time, each moved by the tests
 * alone. A request starts as a sequence, advances with the world's steps and ends in a trusted
 * date or a failure. Wall-clock time serves only to bound the waiting for the server's threads.
 */
#include <gtest/gtest.h>
#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/BuildSettings.h"
#include "data/DateTimeManager.h"
#include "data/DeviceClock.h"
#include "data/UtcDate.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

// The same instant as the server's default reply, 2023-11-14 22:13:20 UTC.
constexpr std::int64_t kServerSeconds = 1'700'000'000;

// Dates are counts of ticks from the calendar's start, ten million to a second, so the epoch
// offset must be added to the scaled Unix seconds.
std::int64_t Unix(std::int64_t seconds) { return UtcDate::kUnixEpochTicks + seconds * UtcDate::kTicksPerSecond; }

// The game's time server on 127.0.0.1: "/v1/timestamp" answers with the fixture's status and body,
// "/slow/v1/timestamp" holds its answer until the fixture lets go (at most 5 s).
class TimeServer {
public:
    // Both routes are registered before the server starts, so no request can arrive at a
    // half-built server. The handlers run on the server's threads and share the fields below with
    // the test, which is why each one takes the mutex.
    TimeServer() {
        server.Get("/v1/timestamp", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++requests;
            // Absent and empty are kept apart: no parameter gives nullopt, an empty one gives an
            // empty string.
            nocache = req.has_param("nocache") ? std::optional(req.get_param_value("nocache")) : std::nullopt;
            res.status = status;
            res.set_content(body, "application/json");
        });
        // This route neither counts the request nor uses the configured status, so Requests()
        // covers the quick route only.
        server.Get("/slow/v1/timestamp", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The wait gives up the mutex, so the test can still call Answer or Requests
            // meanwhile. The predicate covers spurious wake-ups and a release that came before the
            // wait began.
            released.wait_for(lock, 5s, [this] { return release; });
            res.set_content(body, "application/json");
        });
        server.Start();
    }
    // Lets a held handler go before stopping the server; otherwise it could sit out its 5 seconds.
    // The flag is set under the mutex so that the wake-up cannot be missed, and the notice goes
    // out after unlocking.
    ~TimeServer() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        // Stopping must happen here: the mutex and the condition variable are declared after the
        // server, so they are destroyed before it, and the handlers use both.
        server.Stop();
    }
    // The handlers hold this object's address, so a copy would answer from the wrong fields.
    TimeServer(const TimeServer&) = delete;
    TimeServer& operator=(const TimeServer&) = delete;

    [[nodiscard]] std::string Base() const { return server.Base(); }
    void Answer(int httpStatus, std::string reply) {
        std::lock_guard lock(mutex);
        status = httpStatus;
        body = std::move(reply);
    }
    // Not const, because locking changes the mutex.
    [[nodiscard]] int Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }
    [[nodiscard]] std::optional<std::string> LastNocache() {
        std::lock_guard lock(mutex);
        return nocache;
    }
    [[nodiscard]] bool Running() const { return server.Running(); }

private:
    // Declared first, and therefore destroyed last among these members.
    LocalHttpServer server;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    int status = 200;
    std::string body = R"({"error":"ok","data":1700000000})";
    int requests = 0;
    std::optional<std::string> nocache;
};

// Gives each test one manager, a server and clocks that stand still until moved. The lambdas read
// the fields at each call, so assigning deviceNow or tick takes effect at once.
class DateTimeManagerTest : public ::testing::Test {
protected:
    DateTimeManagerTest() {
        // The network state and both clock sources are set before Fresh(), because a manager takes
        // the device date when it wakes.
        engine::Device::SetNetworkReachableOverride(true);
        DeviceClock::SetUtcNowSource([this] { return deviceNow; });
        DeviceClock::SetTickCountSource([this] { return tick; });
        world.GetTime().UseManualSource();
        Fresh();
    }
    ~DateTimeManagerTest() override {
        // These settings are global and the lambdas point into this fixture, so they must be
        // cleared before it goes away.
        DeviceClock::SetUtcNowSource({});
        DeviceClock::SetTickCountSource({});
        engine::Device::SetNetworkReachableOverride(std::nullopt);
    }

    // Frames of the given real length until the running request has ended (wall-clock bounded).
    void StepUntilIdle(double frameSeconds = 0.0) {
        // The reply arrives in real time whatever the simulated frames do, so the limit is set on
        // the wall clock.
        const auto deadline = WallClock::now() + 10s;
        while (clock->IsRequestRunning() && WallClock::now() < deadline) {
            world.Step(frameSeconds);
            // Engine time and steady time move by the same amount. With the default of 0 neither
            // moves, and a measured round trip stays exactly as the caller set it.
            Pass(frameSeconds);
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_FALSE(clock->IsRequestRunning());
    }

    // One request whose round trip takes exactly roundTrip seconds of steady time.
    void Request(double roundTrip = 0.0) {
        // The sequence runs up to its first wait inside this call, so the request counts as
        // running straight away.
        clock->StartSequence(clock->RequestDateTime(), "RequestDateTime");
        ASSERT_TRUE(clock->IsRequestRunning());
        // Steady time moves after the request has started and before any frame can pick up the
        // reply. That makes the round trip exact, however fast the server was.
        Pass(roundTrip);
        StepUntilIdle();
    }

    // Steady time passing (the machine's milliseconds), with the device clock standing still.
    void Pass(double seconds) { tick += static_cast<std::int64_t>(seconds * 1000.0); }

    // A manager that wakes now, on the device date of this moment.
    DateTimeManager& Fresh() {
        // The world owns the manager, and earlier ones stay in it; the pointer merely moves to the
        // newest. A new manager starts without an answer and with a half round trip of 0.
        clock = &world.CreateObject("DateTime").AddComponent<DateTimeManager>();
        clock->SetTimeServerAddress(server.Base());
        if (!saneWindow) {
            // The answers here are dated 2023 and test the reply's reading; the window has a test of its own.
            clock->earliestTrustedDate = UtcDate::kMinTicks;
            clock->maxSecondsAheadOfDevice = 400'000'000'000;  // past any calendar date
        }
        return *clock;
    }

    // Gives the date even when it is unverified; Valid() tells which of the two it is.
    std::int64_t Date() const {
        std::int64_t date = 0;
        bool valid = false;
        clock->GetDate(date, valid);
        return date;
    }
    bool Valid() const {
        std::int64_t date = 0;
        bool valid = false;
        clock->GetDate(date, valid);
        return valid;
    }

    TimeServer server;  // outlives the world, whose web client aborts what still runs
    // The day between the clocks lets the tests tell a server date from a device date by value.
    std::int64_t deviceNow = Unix(kServerSeconds - 86'400);  // a device clock a day behind the server
    std::int64_t tick = 1'000'000;
    engine::World world;
    DateTimeManager* clock = nullptr;
    bool saneWindow = false;
};

TEST_F(DateTimeManagerTest, AnswerIsTrustedAndMovesOnWithSteadyTimeWhileTheDeviceClockIsFarOff) {
    ASSERT_TRUE(server.Running());
    EXPECT_FALSE(Valid());
    EXPECT_EQ(Date(), deviceNow);  // unverified: the device date until an answer arrives

    Request();
    EXPECT_TRUE(clock->LastRequestSucceeded());
    EXPECT_TRUE(Valid());
    // The round trip was 0 seconds, so nothing is subtracted from the server's date.
    EXPECT_EQ(Date(), Unix(kServerSeconds));
    const std::optional<std::string> nocache = server.LastNocache();
    ASSERT_TRUE(nocache.has_value());
    EXPECT_FALSE(nocache->empty());
    // The value looks like a plain number, possibly negative; its exact content is left open.
    EXPECT_EQ(nocache->find_first_not_of("-0123456789"), std::string::npos);

    Pass(10.5);
    // The estimate moves in whole seconds: 10.5 s of steady time count as 10.
    EXPECT_EQ(Date(), Unix(kServerSeconds + 10));

    // Near the estimate the device clock is used as it is; far from it, it is ignored either way.
    const std::int64_t estimate = Unix(kServerSeconds + 10);
    // The offsets bracket the tolerance: 300 seconds behind is still accepted and 301 is not,
    // while ahead the limit lies between 200 and 400.
    struct Case {
        std::int64_t deviceOffsetSeconds;
        std::int64_t expected;
    };
    for (const Case& c : {Case{200, estimate + 200 * UtcDate::kTicksPerSecond}, Case{-300, estimate - 300 * UtcDate::kTicksPerSecond},
                          Case{400, estimate}, Case{-301, estimate}}) {
        deviceNow = estimate + c.deviceOffsetSeconds * UtcDate::kTicksPerSecond;
        EXPECT_EQ(Date(), c.expected) << "device offset " << c.deviceOffsetSeconds;
    }
}

// A headless run simulates an hour in moments: the engine's time races ahead of the wall clock, and a date
// taken from it lay in the future (a session end 22 hours ahead after a run of seconds).
TEST_F(DateTimeManagerTest, DatesFollowTheWallClockNeverTheEnginesTime) {
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "after a server answer" : "on the device date");
        Fresh();
        if (answered) {
            // The device clock is set to the server's time, so both sources agree and the later
            // steps test movement alone.
            deviceNow = Unix(kServerSeconds);
            Request();
        }
        const std::int64_t before = Date();
        world.GetTime().Advance(86'400.0);  // a day of simulated frames
        // Engine time has now run a day and a second ahead, yet neither clock source has moved, so
        // the date must not either.
        world.Step(1.0);
        EXPECT_EQ(Date(), before);
        Pass(2.0);  // two seconds of the wall clock
        // Both sources advance together, as they would on a real machine, so the check holds
        // whichever one supplies the date.
        deviceNow += 2 * UtcDate::kTicksPerSecond;
        EXPECT_EQ(Date(), before + 2 * UtcDate::kTicksPerSecond);
    }
}

TEST_F(DateTimeManagerTest, HalfRoundTripIsSmoothedAndSubtractedRoundedHalfToEven) {
    Request(1.0);
    // Each sample moves the stored value a quarter of the way towards half the round trip: 0 +
    // 0.25 x 0.5 = 0.125, then 0.125 + 0.25 x 0.375 = 0.21875. These fractions are exact in
    // binary, so plain equality works.
    EXPECT_EQ(clock->HalfRtt(), 0.125f);
    Request(1.0);
    EXPECT_EQ(clock->HalfRtt(), 0.21875f);
    Request(1.0);
    EXPECT_EQ(clock->HalfRtt(), 0.2890625f);

    struct Case {
        double roundTrip;
        float halfRtt;
        std::int64_t subtracted;
    };
    // Starting from 0, a 4 s trip stores 0.25 x 2 = 0.5, which rounds to the even 0, while 12 s
    // stores 1.5, which rounds to 2. Ordinary rounding of halves would take off 1 in the first
    // case.
    for (const Case& c : {Case{4.0, 0.5f, 0}, Case{6.0, 0.75f, 1}, Case{12.0, 1.5f, 2}}) {
        // A new manager each time, so that smoothing starts from 0 and not from the previous case.
        Fresh().requestTimeout = 60.0f;
        Request(c.roundTrip);
        ASSERT_EQ(clock->HalfRtt(), c.halfRtt);
        Pass(10.5);
        // For the 12 s trip this is 10 whole seconds less 2, so the date stands 8 s after the
        // server's.
        EXPECT_EQ(Date(), Unix(kServerSeconds + 10 - c.subtracted)) << "round trip " << c.roundTrip;
    }
}

TEST_F(DateTimeManagerTest, RepliesThatAreNotAGoodDateFailAndClearTheRequest) {
    struct Case {
        const char* body;
        bool accepted;
        std::int64_t date;
    };
    // The two accepted replies are the last second of year 9999 and the first of year 1; one
    // second beyond either is refused. The two largest numbers do not fit a signed 64-bit integer.
    // Types are strict as well: a number in quotes or with a fraction does not count as a date.
    const Case cases[] = {
        {"", false, 0},
        {"not json", false, 0},
        {"[1,2]", false, 0},
        {R"({"error":"ok"})", false, 0},
        {R"({"data":1700000000})", false, 0},
        {R"({"error":7,"data":1700000000})", false, 0},
        {R"({"error":"ok","data":"1700000000"})", false, 0},
        {R"({"error":"ok","data":1700000000.5})", false, 0},
        {R"({"error":"ok","data":253402300800})", false, 0},
        {R"({"error":"ok","data":-62135596801})", false, 0},
        {R"({"error":"ok","data":18446744073709551615})", false, 0},
        {R"({"error":"ok","data":99999999999999999999999})", false, 0},
        {R"({"error":"bad_request","data":1700000000})", false, 0},
        {R"({"error":"ok","data":253402300799})", true, UtcDate::kMaxTicks - (UtcDate::kTicksPerSecond - 1)},
        {R"({"error":"ok","data":-62135596800})", true, UtcDate::kMinTicks},
    };
    for (const Case& c : cases) {
        Fresh();
        server.Answer(200, c.body);
        engine::LogCapture log;
        Request(1.0);
        EXPECT_EQ(clock->LastRequestSucceeded(), c.accepted) << c.body;
        // A round trip is measured even when the body is refused, since the exchange over HTTP
        // succeeded.
        EXPECT_EQ(clock->HalfRtt(), 0.125f) << c.body;  // the request itself ended without error
        if (c.accepted) {
            // The stored 0.125 rounds to 0 seconds, so the accepted date comes back unchanged.
            EXPECT_EQ(Date(), c.date) << c.body;
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << c.body;
        } else {
            EXPECT_FALSE(Valid()) << c.body;
            EXPECT_EQ(Date(), deviceNow) << c.body;
            // Exactly one line per refused reply, so one fault is not reported twice.
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << c.body;
        }
    }
}

TEST_F(DateTimeManagerTest, UnknownErrorWordIsLoggedByTheMapping) {
    // The data alone would be a good date, so the failure comes from the error word.
    server.Answer(200, R"({"error":"solar_flare","data":1700000000})");
    engine::LogCapture log;
    Request();
    EXPECT_FALSE(clock->LastRequestSucceeded());
    EXPECT_TRUE(log.Has("Undefined error code for string solar_flare"));
}

TEST_F(DateTimeManagerTest, HttpErrorFailsWhateverTheBodySaysAndLeavesTheRoundTripAlone) {
    server.Answer(500, R"({"error":"ok","data":1700000000})");
    engine::LogCapture log;
    Request(1.0);
    EXPECT_FALSE(clock->LastRequestSucceeded());
    EXPECT_FALSE(Valid());
    // Unlike a refused body, an HTTP error adds no sample; the 1 s trip would otherwise have left
    // 0.125.
    EXPECT_EQ(clock->HalfRtt(), 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "HTTP 500"));
}

TEST_F(DateTimeManagerTest, FailureAfterAnAnswerKeepsItUnlessResetIsAsked) {
    for (const bool reset : {false, true}) {
        // Both runs begin with a good answer and then a bad one, so the flag is the only
        // difference between them.
        Fresh().resetDateOnRequestFail = reset;
        server.Answer(200, R"({"error":"ok","data":1700000000})");
        Request();
        ASSERT_TRUE(Valid());
        server.Answer(200, "garbage");
        Request();
        EXPECT_EQ(Valid(), !reset);
        // With the reset the date falls back to the device clock, a day earlier; without it the
        // server's answer stays in use.
        EXPECT_EQ(Date(), reset ? deviceNow : Unix(kServerSeconds)) << "reset " << reset;
    }
}

TEST_F(DateTimeManagerTest, ReplyLaterThanTheTimeoutFailsAndTheNextRequestStillRuns) {
    clock->requestTimeout = 2.0f;
    // The full URL is set directly because this path differs from the one that the server address
    // leads to.
    clock->requestURL = server.Base() + "/slow/v1/timestamp";
    engine::LogCapture log;
    const double started = world.GetTime().RealtimeSinceStartup();
    clock->StartSequence(clock->RequestDateTime(), "RequestDateTime");
    // Frames of 0.25 s pass within about a millisecond each, so the timeout is reached long before
    // the server lets go of its reply.
    StepUntilIdle(0.25);
    const double waited = world.GetTime().RealtimeSinceStartup() - started;
    EXPECT_GE(waited, 2.0);
    // The timeout is noticed on a frame, so the wait may overshoot 2 s by a frame or so but not by
    // more.
    EXPECT_LE(waited, 2.5);
    EXPECT_FALSE(clock->LastRequestSucceeded());
    EXPECT_EQ(clock->HalfRtt(), 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "timed out"));

    // Setting the address replaces the slow URL, and the new request must work although the old
    // reply may still be held on the server.
    clock->SetTimeServerAddress(server.Base());
    Request();
    EXPECT_TRUE(clock->LastRequestSucceeded());
}

TEST_F(DateTimeManagerTest, DeactivatingTheObjectMidRequestClearsTheRequestState) {
    clock->requestURL = server.Base() + "/slow/v1/timestamp";
    clock->StartSequence(clock->RequestDateTime(), "RequestDateTime");
    // One frame without time passing shows that the request is truly under way before it is cut
    // off.
    world.Step(0.0);
    ASSERT_TRUE(clock->IsRequestRunning());
    clock->GetObject().SetActive(false);
    // Deactivating ends the sequence halfway, so its state has to be cleared at that point and not
    // by the rest of its steps.
    EXPECT_FALSE(clock->IsRequestRunning());

    clock->GetObject().SetActive(true);
    clock->SetTimeServerAddress(server.Base());
    Request();
    EXPECT_TRUE(clock->LastRequestSucceeded());
}

TEST_F(DateTimeManagerTest, DeltaSecondsFollowTheTrustedDateAndReportValidity) {
    deviceNow = Unix(kServerSeconds);  // agrees with the server
    // The fixture's first manager woke on the earlier device date, so a new one is needed after
    // the change.
    Fresh();
    std::int64_t lastDate = deviceNow - 90 * UtcDate::kTicksPerSecond;
    bool lastValid = true;
    std::int64_t seconds = 0;
    // Before any answer: a valid incoming date still counts, but the date moved to is unverified.
    EXPECT_TRUE(clock->GetDeltaSeconds(lastDate, lastValid, seconds));
    EXPECT_FALSE(lastValid);
    EXPECT_EQ(seconds, 90);
    EXPECT_EQ(lastDate, deviceNow);

    Request();
    lastDate = deviceNow - 90 * UtcDate::kTicksPerSecond;
    lastValid = false;
    // Here the incoming date is unverified and the new one trusted, the reverse of the first call.
    // One trusted end is enough for a true result in both.
    EXPECT_TRUE(clock->GetDeltaSeconds(lastDate, lastValid, seconds));
    EXPECT_TRUE(lastValid);
    EXPECT_EQ(seconds, 90);
    EXPECT_EQ(lastDate, deviceNow);

    // A device clock moved an hour ahead is ignored: the delta runs to the server's estimate.
    Pass(30.0);
    deviceNow += 3600 * UtcDate::kTicksPerSecond;
    lastDate = Unix(kServerSeconds - 60);
    EXPECT_TRUE(clock->GetDeltaSeconds(lastDate, lastValid, seconds));
    // The estimate is 30 s past the server's answer and the starting date 60 s before it, which
    // makes 90.
    EXPECT_EQ(seconds, 90);
    EXPECT_EQ(lastDate, Unix(kServerSeconds + 30));
}

TEST_F(DateTimeManagerTest, AsyncDeltaWithoutNetworkAnswersAtOnceFromTheDeviceDate) {
    for (const bool noAddress : {false, true}) {
        // The loop variable serves both conditions: first no network but an address, then a
        // network but no address. Either one alone must be enough to skip the request.
        engine::Device::SetNetworkReachableOverride(std::optional<bool>(noAddress));
        if (noAddress) {
            clock->SetTimeServerAddress("");
        }
        std::vector<std::int64_t> answer;
        bool answeredValid = true;
        clock->GetDeltaSecondsAsync(deviceNow - 90 * UtcDate::kTicksPerSecond, false,
                                    [&](std::int64_t date, bool valid, std::int64_t seconds) {
                                        answer = {date, seconds};
                                        answeredValid = valid;
                                    });
        // The callback has to run before the call returns, and a vector still empty here shows
        // that it did not.
        ASSERT_EQ(answer.size(), 2u) << "no address " << noAddress;  // no frame, no network time-out
        EXPECT_EQ(answer[0], deviceNow);
        EXPECT_EQ(answer[1], 90);
        EXPECT_FALSE(answeredValid);
        EXPECT_FALSE(clock->IsRequestRunning());
    }
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(DateTimeManagerTest, AsyncDeltaWaitsForOneRequestSharedByConcurrentCallers) {
    int answers = 0;
    std::int64_t firstDate = 0;
    std::int64_t firstSeconds = 0;
    bool firstValid = false;
    // This lies 600 s before the server's date but well after the device date, so the two possible
    // starting points give different results.
    const std::int64_t from = Unix(kServerSeconds - 600);
    clock->GetDeltaSecondsAsync(from, false, [&](std::int64_t date, bool valid, std::int64_t seconds) {
        ++answers;
        firstDate = date;
        firstValid = valid;
        firstSeconds = seconds;
    });
    // The second caller arrives while the first request is running and joins it; the count of 1
    // below proves that no second one went out.
    clock->GetDeltaSecondsAsync(from, false, [&](std::int64_t, bool, std::int64_t) { ++answers; });
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(clock->IsRequestRunning());
    const auto deadline = WallClock::now() + 10s;
    while (answers < 2 && WallClock::now() < deadline) {
        // Frames run without Pass(), so steady time stands still and the trusted date is exactly
        // the server's.
        world.Step(0.0);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(answers, 2);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_TRUE(firstValid);
    EXPECT_EQ(firstDate, Unix(kServerSeconds));
    EXPECT_EQ(firstSeconds, 600);  // counted from the caller's date, not from the device date met on the way
}

TEST_F(DateTimeManagerTest, RefreshRequestsAgainAfterEachInterval) {
    clock->StartSequence(clock->RefreshDateTime(5.0f), "RefreshDateTime");
    // 0.25 s frames (scaled time moves as real time), each one waiting for a running request to end.
    for (int frame = 0; frame < 44; ++frame) {
        world.Step(0.25);
        const auto deadline = WallClock::now() + 5s;
        while (clock->IsRequestRunning() && WallClock::now() < deadline) {
            // Waiting takes frames of no length, so a slow reply cannot use up part of the 5 s
            // interval.
            world.Step(0.0);
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(server.Requests(), 3);  // at 0, 5 and 10 s
    EXPECT_TRUE(clock->LastRequestSucceeded());
}

TEST(UtcDate, RangeFormatAndRounding) {
    EXPECT_EQ(UtcDate::FromUnixSeconds(0), UtcDate::kUnixEpochTicks);
    EXPECT_EQ(UtcDate::FromUnixSeconds(253'402'300'800), std::nullopt);
    EXPECT_EQ(UtcDate::FromUnixSeconds(-62'135'596'801), std::nullopt);
    EXPECT_EQ(UtcDate::Format(Unix(kServerSeconds)), "2023-11-14 22:13:20");
    EXPECT_EQ(UtcDate::Format(UtcDate::kMinTicks), "0001-01-01 00:00:00");
    EXPECT_EQ(UtcDate::Format(UtcDate::kMaxTicks), "9999-12-31 23:59:59");
    // Adding past either end of the calendar stops at that end instead of overflowing.
    EXPECT_EQ(UtcDate::Add(UtcDate::kMaxTicks, UtcDate::TimeSpan::max()), UtcDate::kMaxTicks);
    EXPECT_EQ(UtcDate::AddSeconds(UtcDate::kMinTicks, -1), UtcDate::kMinTicks);
    // Milliseconds round down, so one tick below zero is already -1. Seconds drop the fraction
    // towards zero: -1.9999999 s gives -1, not -2.
    EXPECT_EQ(UtcDate::WholeMillisecondsDown(UtcDate::TimeSpan(-1)), -1);
    EXPECT_EQ(UtcDate::WholeMillisecondsDown(UtcDate::TimeSpan(19'999)), 1);
    EXPECT_EQ(UtcDate::WholeSeconds(UtcDate::TimeSpan(-19'999'999)), -1);
    // 90,061 s are a day, an hour, a minute and a second. The day part disappears when it is zero,
    // and a minus sign stands before the whole span.
    EXPECT_EQ(UtcDate::FormatSpan(std::chrono::seconds(90'061)), "1.01:01:01");
    EXPECT_EQ(UtcDate::FormatSpan(std::chrono::seconds(-61)), "-00:01:01");
}

}  // namespace

namespace {

// A server date before this build's release, or more than a year ahead of the device clock, is a server's
// fault: a year-3000 answer once became every saved date. It is refused with a line, as a failed request.
TEST_F(DateTimeManagerTest, ADateOutsideTheSaneWindowIsRefusedAndLogged) {
    const std::int64_t release = data::BuildSettings::ReleaseDate();
    EXPECT_TRUE(UtcDate::Format(release).ends_with(" 00:00:00")) << UtcDate::Format(release);
    // Text comparison works as date comparison because the year comes first and has a fixed width.
    EXPECT_GE(UtcDate::Format(release), "2026-");
    // Must be set before the next Fresh(), which would otherwise widen the window again.
    saneWindow = true;
    // A device date 100 days after the release leaves room for server dates on both sides of it
    // within the window.
    deviceNow = UtcDate::AddSeconds(release, 100 * 86'400);
    const auto unixOf = [](std::int64_t date) { return UtcDate::WholeSeconds(UtcDate::Between(UtcDate::kUnixEpochTicks, date)); };
    const struct {
        const char* name;
        std::int64_t serverDate;
        const char* refusal;  // null: trusted
    } cases[] = {
        {"a second before the release", UtcDate::AddSeconds(release, -1), "before this build's release"},
        {"the release day", release, nullptr},
        {"300 days ahead of the device", UtcDate::AddSeconds(deviceNow, 300 * 86'400), nullptr},
        {"366 days and a second ahead", UtcDate::AddSeconds(deviceNow, 366 * 86'400 + 1), "more than a year ahead"},
        {"the year 3000", Unix(32'503'680'000), "more than a year ahead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(clock->earliestTrustedDate, release);
        // Turns the date back into Unix seconds, the unit the server replies in.
        server.Answer(200, R"({"error":"ok","data":)" + std::to_string(unixOf(c.serverDate)) + "}");
        engine::LogCapture log;
        Request();
        EXPECT_EQ(clock->LastRequestSucceeded(), c.refusal == nullptr);
        if (c.refusal == nullptr) {
            // In the accepted cases the device clock is 100 or 300 days off, too far to replace
            // the answer, so the server's date comes back as sent.
            EXPECT_EQ(Date(), c.serverDate);
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
        } else {
            EXPECT_EQ(Date(), deviceNow);  // the device clock stays in use
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.refusal));
        }
    }
}

// A flood of a reply is refused by its size, before anything parses it on the frame.
TEST_F(DateTimeManagerTest, AnOversizedReplyFailsUnread) {
    // An opening bracket 65,536 times over would send a parser into very deep nesting, so the size
    // check has to come first.
    std::string flood(64 * 1024, '[');
    server.Answer(200, flood);
    engine::LogCapture log;
    Request();
    EXPECT_FALSE(clock->LastRequestSucceeded());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the time request failed: reply larger than 4096 bytes"));
    std::string padded = R"({"error":"ok","data":1700000000})";
    // Blanks after the closing brace are valid JSON, so the reply grows to exactly the limit
    // without changing its meaning.
    padded.append(DateTimeManager::kMaxReplyBytes - padded.size(), ' ');
    server.Answer(200, padded);
    Request();
    EXPECT_TRUE(clock->LastRequestSucceeded());  // a reply of the cap itself still reads
}

}  // namespace
