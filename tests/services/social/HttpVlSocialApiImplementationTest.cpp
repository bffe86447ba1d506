/*
 * Exercises the HTTP client against a local test server, from the exact bytes of a request to the
 * record handed to a callback slot. A test binds the slots first, sends a request, lets frames run
 * until the reply has been handled, and then looks at the counters, the log or the server's record
 * of requests. Fault knobs set per path make the server send chosen bodies and statuses or stay
 * silent. Binding before sending matters, because a request keeps the targets that were bound when
 * it went out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ScoreSignature.h"
#include "tests/support/services/social/SocialClientFixture.h"

#include "engine/platform/Log.h"

namespace {

using Knob = socialserver::FaultKnobs::Knob;

// The client alone, reporting into the manager's table whose slots each test sets itself.
class HttpVlSocialApiImplementationTest : public SocialClientFixture {
protected:
    // Returned by reference so that a test's `Set` changes the very table the client reports into.
    VlSocialApiCallbacksHandler& Slots() { return *manager->CallbacksHandler(); }

    void Knob(const std::string& path, const socialserver::FaultKnobs::Knob& knob) { server->Knobs().Set(path, knob); }

    // Builds a knob for a canned reply. Tests that leave the status at 0 have their body read as
    // an ordinary reply, while a status such as 500 makes the client fail whatever the body says.
    static socialserver::FaultKnobs::Knob Body(std::string body, int status = 0) {
        socialserver::FaultKnobs::Knob knob;
        knob.body = std::move(body);
        knob.status = status;
        return knob;
    }

    // Counts of the scores slots' calls, and the last list.
    int scoresOk = 0;
    int scoresFailed = 0;
    // Stays null until a success arrives, and keeps the last list across further requests.
    std::shared_ptr<U::ScoreList> scores;
    // Call this before `AskScores`: a request sent earlier would not report to these counters. The
    // lambdas hold the fixture, so the counts add up over all requests of a test unless it resets
    // them.
    void CountScores() {
        Slots().getScoresSuccessCallback.Set([this](const std::shared_ptr<U::ScoreList>& list) {
            ++scoresOk;
            scores = list;
        });
        Slots().getScoresFailCallback.Set([this] { ++scoresFailed; });
    }
    // The default token is not one the server issued, which does not matter where a knob supplies
    // the reply or the request never gets there. A test that needs real scores passes the token
    // from a log-in.
    void AskScores(const std::string& token = "t") {
        Http().GetScores(token, true, false, U::ScoreType::Latest, 3, "lb_eu", "");
    }
};

TEST_F(HttpVlSocialApiImplementationTest, EveryRequestGoesOutByteForByteAsTheProtocolWritesIt) {
    // Computed with the server's own signer for the same key, user and score as the two post
    // cases, so client and server must agree on the signature byte for byte.
    const std::string bacon = socialserver::ScoreSignature::Sign(socialserver::kDefaultHmacKey, "u-1", -42);
    // One client call and the request it must produce; `body` is compared as text, so member order
    // and escapes count as well as values.
    struct Case {
        std::function<void(HttpVlSocialApiImplementation&)> call;
        std::string method;
        std::string path;
        std::string body;
    };
    // Several cases pin what is left out or replaced. A score type of 3 drops the `type` member,
    // and an empty country in a read becomes `all`. A post for "PT" goes out as `current`, but an
    // empty country stays empty. Empty field lists, user ids and id lists leave their members out
    // instead of sending empty ones. Receiving and deleting a message share one path and differ
    // just in `retain`.
    const std::vector<Case> cases = {
        {[](auto& c) { c.Login("key-1", U::LoginType::Guest, "ignored"); }, "POST", "user/authenticate",
         R"({"api_key":"key-1"})"},
        {[](auto& c) { c.Login("key-1", U::LoginType::Facebook, "fb"); }, "POST", "user/authenticate",
         R"({"api_key":"key-1","facebook_token":"fb"})"},
        {[](auto& c) { c.Login("key-1", U::LoginType::Google, "gp"); }, "POST", "user/authenticate",
         R"({"api_key":"key-1","googleplus_token":"gp"})"},
        {[](auto& c) { c.GetFriends("t"); }, "POST", "user/friends", R"({"token":"t"})"},
        {[](auto& c) { c.GetScores("t", true, false, U::ScoreType::Weekly, 5, "lb", ""); }, "POST",
         "scores/retrieve",
         R"({"token":"t","topscores":true,"friends":false,"type":"weekly","spread":5,"country":"all","leaderboard":"lb"})"},
        {[](auto& c) { c.GetScores("t", false, true, static_cast<U::ScoreType>(3), 0, "lb", "PT"); }, "POST",
         "scores/retrieve", R"({"token":"t","topscores":false,"friends":true,"spread":0,"country":"PT","leaderboard":"lb"})"},
        {[](auto& c) { c.PostScore("t", socialserver::kDefaultHmacKey, "u-1", -42, "lb", "PT"); }, "POST",
         "scores/store", R"({"token":"t","score":-42,"bacon":")" + bacon + R"(","leaderboard":"lb","country":"current"})"},
        {[](auto& c) { c.PostScore("t", socialserver::kDefaultHmacKey, "u-1", -42, "lb", ""); }, "POST",
         "scores/store", R"({"token":"t","score":-42,"bacon":")" + bacon + R"(","leaderboard":"lb","country":""})"},
        {[](auto& c) {
             c.StoreData("t", {{"level", 7, true},
                               {"nick", "Zo\xC3\xAB \"q\"\n", false},
                               {"ratio", 0.5, true},
                               {"bag", nlohmann::json::array({1, "a", nullptr}), false},
                               {"none", nullptr, true}});
         },
         "POST", "data/store",
         R"({"token":"t","fields":[{"name":"level","value":7,"public":true},)"
         R"({"name":"nick","value":"Zo\u00eb \"q\"\n","public":false},{"name":"ratio","value":0.5,"public":true},)"
         R"({"name":"bag","value":[1,"a",null],"public":false},{"name":"none","value":null,"public":true}]})"},
        {[](auto& c) { c.GetData("t", {}, std::string_view()); }, "POST", "data/retrieve", R"({"token":"t"})"},
        {[](auto& c) { c.GetData("t", {"level", "experience"}, std::string_view("u-1")); }, "POST", "data/retrieve",
         R"({"token":"t","fields":["level","experience"],"user_id":"u-1"})"},
        {[](auto& c) { c.GetData("t", {"level"}, std::vector<std::string>{"a", "b"}); }, "POST", "data/retrieve",
         R"({"token":"t","fields":["level"],"user_ids":["a","b"]})"},
        {[](auto& c) { c.GetData("t", {}, std::vector<std::string>{}); }, "POST", "data/retrieve", R"({"token":"t"})"},
        {[](auto& c) { c.SendNotification("t", "r-1", "fuel", "{\"n\":1}"); }, "POST", "mailbox/send",
         R"({"token":"t","recipient_id":"r-1","content_type":"fuel","payload":"{\"n\":1}"})"},
        {[](auto& c) { c.ListNotifications("t"); }, "POST", "mailbox/list", R"({"token":"t"})"},
        {[](auto& c) { c.ReceiveNotification("t", "m-1"); }, "POST", "mailbox/retrieve",
         R"({"token":"t","message_id":"m-1","retain":true})"},
        {[](auto& c) { c.DeleteNotification("t", "m-1"); }, "POST", "mailbox/retrieve",
         R"({"token":"t","message_id":"m-1","retain":false})"},
        {[](auto& c) { c.GetUtcTime("t"); }, "GET", "timestamp", ""},
    };
    engine::LogCapture log;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Without this, requests from earlier cases would still be in the record and the count of
        // one below would fail.
        server->Record().Clear();
        cases[i].call(Http());
        // The record is read after the request has ended; read sooner, it might not have reached
        // the server yet.
        ASSERT_TRUE(Settle()) << i;
        const std::vector<Entry> received = Requests();
        ASSERT_EQ(received.size(), 1u) << i;
        EXPECT_EQ(received[0].method, cases[i].method) << i;
        EXPECT_EQ(received[0].path, cases[i].path) << i;
        EXPECT_EQ(received[0].body, cases[i].body) << i;
    }
}

TEST_F(HttpVlSocialApiImplementationTest, AReplyReachesTheTargetsBoundWhenItsRequestWasSent) {
    int first = 0;
    int second = 0;
    Slots().getScoresSuccessCallback.Set([&](const std::shared_ptr<U::ScoreList>&) { ++first; });
    Slots().getScoresFailCallback.Set([&] { ++first; });
    // The token is unknown to the server, but the outcome does not matter here: success and
    // failure of one caller raise the same counter.
    AskScores("no-such-token");
    Slots().getScoresSuccessCallback.Set([&](const std::shared_ptr<U::ScoreList>&) { ++second; });
    Slots().getScoresFailCallback.Set([&] { ++second; });
    AskScores("no-such-token");
    ASSERT_TRUE(Settle());
    // Each caller hears of its own request once; read at the reply, the later binding would get both.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(HttpVlSocialApiImplementationTest, OutcomesComeInALaterFrameAndAStoppedRequestReportsNothing) {
    CountScores();
    Http().SetBaseAddress("http://social.example.org");  // plain http to another machine: refused
    engine::LogCapture log;
    AskScores();
    EXPECT_EQ(scoresFailed, 0);  // never inside the call
    // A refused address is reported the same way as a network outcome: by the next frame, through
    // the fail slot, so callers have one path to handle.
    Frame();
    EXPECT_EQ(scoresFailed, 1);
    EXPECT_TRUE(Requests().empty());
    Http().SetBaseAddress("social.example.org");  // no scheme: https
    // Both the scheme and the `/v1/` path are added by the client; callers give the bare host.
    EXPECT_EQ(Http().Url(), "https://social.example.org/v1/");

    Http().SetBaseAddress(Base());
    AskScores();
    // Stopping drops the report as well as the transfer: neither the success nor the fail slot may
    // hear of this request.
    Http().StopAnyWWWRequest();
    // Thirty frames give a stray reply the chance to show up before the count is checked.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    // The one outcome is the refusal from the first half of the test, since the counters were not
    // reset.
    EXPECT_EQ(scoresOk + scoresFailed, 1);
}

TEST_F(HttpVlSocialApiImplementationTest, BrokenRepliesEndOnTheFailSlotWithOneLineAndNoRecord) {
    // A score entry without its `score`, so the two number cases differ from a good entry in that
    // value alone.
    const std::string entry = R"("user_id":"a","name":"n","country":"PT","rank":1)";
    struct Case {
        const char* what;
        socialserver::FaultKnobs::Knob knob;
        const char* logged;
    };
    // The integer case uses 2^63 = 9223372036854775808, one above the largest signed 64-bit value,
    // and must be refused, not wrapped or rounded. The first case shows that the HTTP status is
    // judged ahead of the body's own `ok`.
    const Case cases[] = {
        {"an HTTP 500 with an ok body", Body(R"({"error":"ok","data":[]})", 500), "Response Error: HTTP 500"},
        {"a body that is not JSON", Body("<html>busy</html>"), "not a JSON object with an error word"},
        {"JSON without an error word", Body(R"({"data":[]})"), "not a JSON object with an error word"},
        {"a fraction for an integer", Body(R"({"error":"ok","data":[{)" + entry + R"(,"score":1.5}]})"),
         "lacks a member or has a wrong value"},
        {"an integer past 64 bits", Body(R"({"error":"ok","data":[{)" + entry + R"(,"score":9223372036854775808}]})"),
         "lacks a member or has a wrong value"},
        {"a missing member", Body(R"({"error":"ok","data":[{"user_id":"a","score":1,"rank":1}]})"),
         "lacks a member or has a wrong value"},
        {"text that is not UTF-8", Body("{\"error\":\"ok\",\"data\":[{\"user_id\":\"\xFF\xFE\"}]}"),
         "not a JSON object with an error word"},
        {"a back-end error", Body(R"({"error":"bad_request","data":[]})"), "ERROR - scores/retrieve - error: bad_request"},
    };
    CountScores();
    for (const Case& c : cases) {
        // The counters run on between cases, so without this reset the second case would already
        // see two failures.
        scoresOk = scoresFailed = 0;
        Knob("scores/retrieve", c.knob);
        engine::LogCapture log;
        AskScores();
        ASSERT_TRUE(Settle()) << c.what;
        EXPECT_EQ(scoresOk, 0) << c.what;
        EXPECT_EQ(scoresFailed, 1) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.logged)) << c.what;
        // Exactly one warning per broken reply: a failure must be neither silent nor logged again
        // further up.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << c.what;
    }
}

TEST_F(HttpVlSocialApiImplementationTest, TheErrorLineMasksSecretsAndCapsWhatTheServerSays) {
    const std::string longWord(5000, 'w');
    // The `\n` inside the raw strings is a JSON escape, so after parsing the server's words hold
    // real line breaks as well as 5,000-character runs. This is text the client must not copy into
    // its log at full length.
    Knob("user/friends", Body(R"({"error":")" + longWord + R"(\nFORGED","error_list":["line one\nFORGED",")" +
                              std::string(5000, 'x') + R"("]})"));
    int failed = 0;
    Slots().getFriendsFailCallback.Set([&] { ++failed; });
    engine::LogCapture log;
    Http().GetFriends("secret-token-123");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(failed, 1);
    // The token must be absent from each captured line, not just from the warning. The bound of
    // 2,000 characters is far below the 10,000 and more that the server sent.
    for (const engine::LogEntry& line : log.Entries()) {
        EXPECT_EQ(line.message.find("secret-token-123"), std::string::npos) << line.message;
        EXPECT_LT(line.message.size(), 2000u);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, R"(Payload: {"token":"********"})"));
}

TEST_F(HttpVlSocialApiImplementationTest, RepliesAreReadIntoTheirRecords) {
    // The friends carry both outside ids, the second kind alone, and neither, which covers the
    // choice of log-in type. The first one must take Facebook with id 100, not 200.
    Knob("user/friends", Body(R"({"error":"ok","data":[{"user_id":"f1","name":"One","facebook_id":"100",)"
                              R"("googleplus_id":"200"},{"user_id":"f2","name":"Two","googleplus_id":"201"},)"
                              R"({"user_id":"f3","name":"Three"}]})"));
    // The first record has no `user_id` and holds a value, a null and a missing value; the second
    // has a user but no fields. All of these are accepted, not treated as broken replies.
    Knob("data/retrieve", Body(R"({"error":"ok","data":[{"data":[{"name":"level","value":"12"},)"
                               R"({"name":"level","value":null},{"name":"coins"}]},{"user_id":"u","data":[]}]})"));
    Knob("mailbox/retrieve", Body(R"({"error":"ok","data":{}})"));
    Knob("timestamp", Body(R"({"error":"ok","data":1798632000})"));
    std::shared_ptr<U::FriendList> friends;
    std::shared_ptr<U::RetrievedDataList> read;
    // Counts success calls that bring no message. An empty `data` object is a success with an
    // empty optional, and it is up to the receiver to tell it from a real message.
    int none = 0;
    std::optional<VlSocialApiCallbacksHandler::UtcTime> time;
    Slots().getFriendsSuccessCallback.Set([&](const std::shared_ptr<U::FriendList>& list) { friends = list; });
    Slots().getDataSuccessCallback.Set([&](const std::shared_ptr<U::RetrievedDataList>& list) { read = list; });
    Slots().receiveSingleNotoficationSuccessCallback.Set(
        [&](const std::optional<U::ReceivedNotification>& m) { none += m ? 0 : 1; });
    Slots().getUtcTimeSuccessCallback.Set([&](VlSocialApiCallbacksHandler::UtcTime t) { time = t; });
    // Four requests are out together, and the replies may finish in any order. They cannot mix
    // because each kind reports to its own slot.
    Http().GetFriends("t");
    Http().GetData("t", {"level"}, std::string_view());
    Http().ReceiveNotification("t", "m");
    Http().GetUtcTime("t");
    ASSERT_TRUE(Settle());
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->size(), 3u);
    EXPECT_EQ((*friends)[0].loginType, U::LoginType::Facebook);  // both ids: Facebook
    EXPECT_EQ((*friends)[0].loginTypeId, "100");
    EXPECT_EQ((*friends)[1].loginType, U::LoginType::Google);
    EXPECT_EQ((*friends)[2].loginType, U::LoginType::Guest);
    EXPECT_EQ((*friends)[2].loginTypeId, "");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->size(), 2u);
    // A missing user id becomes an empty string, so the record is kept.
    EXPECT_EQ((*read)[0].userId, "");
    ASSERT_EQ((*read)[0].data.size(), 3u);
    // The value stays the JSON string "12"; turning it into a number is left to whoever reads the
    // list.
    EXPECT_EQ((*read)[0].data[0].value, "12");
    EXPECT_TRUE((*read)[0].data[0].isPublic);  // the level is the public field
    EXPECT_TRUE((*read)[0].data[1].value.is_null());
    // The name alone does not make a field public: this entry is also called `level`, but its
    // value is null.
    EXPECT_FALSE((*read)[0].data[1].isPublic);
    EXPECT_FALSE((*read)[0].data[2].isPublic);
    EXPECT_EQ(none, 1);
    ASSERT_TRUE(time.has_value());
    // The time point counts whole seconds since the epoch, so the number comes through unscaled.
    EXPECT_EQ(time->time_since_epoch().count(), 1798632000);
}

TEST_F(HttpVlSocialApiImplementationTest, AServerThatNeverAnswersEndsOnTheFailSlotAtTheTransportTimeOut) {
    EXPECT_EQ(HttpVlSocialApiImplementation::kTransportTimeout, std::chrono::seconds(30));
    // Shortened from the 30 s pinned above so that the test ends soon; the path through the
    // time-out is the same.
    Http().SetTransportTimeout(std::chrono::seconds(3));
    socialserver::FaultKnobs::Knob silent;
    silent.neverAnswer = true;
    Knob("scores/retrieve", silent);
    CountScores();
    engine::LogCapture log;
    AskScores();
    // The frames go on while the reply is waited for; no frame waits for the network.
    auto longest = std::chrono::steady_clock::duration::zero();
    int frames = 0;
    // The frame runs inside the predicate so that its duration can be measured. The loop ends with
    // the first failure, and `ended` is false if none came.
    const bool ended = FramesUntil([&] {
        const auto start = std::chrono::steady_clock::now();
        Frame();
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        ++frames;
        return scoresFailed > 0;
    });
    // Done before the assertion, which may leave the test, so that the server is not left holding
    // the silent request.
    server->Knobs().Clear();
    ASSERT_TRUE(ended);
    EXPECT_EQ(scoresOk, 0);
    // More than ten frames within the wait shows that the loop kept turning instead of passing the
    // time-out in a few long frames.
    EXPECT_GT(frames, 10);
    // A client that waited inside a frame would hold that frame for the whole time-out.
    EXPECT_LT(longest, std::chrono::seconds(1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Response Error: "));
}

TEST_F(HttpVlSocialApiImplementationTest, ASignedPostIsAcceptedAndRanked) {
    // Filled by the callback. The token check after `Settle` stops the test early if the log-in
    // failed, since the later steps need both token and id.
    U::LoginData login;
    Slots().loginSuccessCallback.Set([&](const U::LoginData& data) { login = data; });
    Http().Login(socialserver::kDefaultApiKey, U::LoginType::Guest, "");
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(login.token.empty());
    EXPECT_EQ(login.type, U::LoginType::Guest);
    int posted = 0;
    Slots().postScoreSuccessCallback.Set([&] { ++posted; });
    // The signature covers the user id and the score, so the id has to be the one this log-in
    // returned and the key has to match the server's.
    Http().PostScore(login.token, socialserver::kDefaultHmacKey, login.id, 4321, "lb_eu", "current");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(posted, 1);
    // Bound after the post and before the read, so the counters and `scores` reflect the read
    // alone.
    CountScores();
    AskScores(login.token);
    ASSERT_TRUE(Settle());
    ASSERT_NE(scores, nullptr);
    // One entry is expected because this user's post is the one score the test put on the board.
    ASSERT_EQ(scores->size(), 1u);
    EXPECT_EQ((*scores)[0].id, login.id);
    EXPECT_EQ((*scores)[0].score, 4321);
    EXPECT_EQ((*scores)[0].country, "PT");  // "current": the server's idea of the caller's country
}

}  // namespace
