/*
 * Checks the social server's admin side: knobs that bend the replies of a chosen protocol path,
 * the request record, the ready-made pair of friends, and the rules on who may use them. Knobs are
 * set through the admin listener, named by path without the /v1/ prefix, and their effect is then
 * observed through ordinary protocol calls. Most tests also touch a path without a knob, or look
 * at stored data, to show how far the effect reaches.
 */
#include "SocialServerFixture.h"

#include "AdminGate.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

using Json = nlohmann::json;

TEST_F(SocialServerTest, ForcedErrorWordAnswersWithoutHandlingTheRequest) {
    const Player player = Login();
    ASSERT_EQ(Error(Admin("/admin/faults", {{"path", "scores/store"}, {"error", "max_quota_exceeded"}})), "ok");
    EXPECT_EQ(Error(PostScore(player, 10)), "max_quota_exceeded");
    // Read back while the knob is still set: a forced error word replaces the handling, so the
    // score must be missing from the board, not just refused in the reply.
    EXPECT_EQ(Board(Scores(player, true, 9), {}), std::vector<std::string>{}) << "the score was not stored";
    EXPECT_EQ(Error(Post("user/friends", {{"token", player.token}})), "ok") << "other paths are untouched";

    ASSERT_EQ(Error(Admin("/admin/faults/clear")), "ok");
    EXPECT_EQ(Error(PostScore(player, 10)), "ok");
}

TEST_F(SocialServerTest, RawBodyAndStatusKnobsShapeTheReply) {
    const Player player = Login();
    // The forced body is deliberately cut-off JSON. It must go out byte for byte with status 200,
    // so the test reads the raw reply instead of a parsed one.
    ASSERT_EQ(Error(Admin("/admin/faults", {{"path", "user/friends"}, {"body", "{\"error\":\"ok\",\"data\":3.5"}})), "ok");
    auto raw = client_->Post("/v1/user/friends", Json{{"token", player.token}}.dump(), "application/x-www-form-urlencoded");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->status, 200);
    EXPECT_EQ(raw->body, "{\"error\":\"ok\",\"data\":3.5");

    // A status alone: the request is handled as usual and its reply goes out with that status.
    ASSERT_EQ(Error(Admin("/admin/faults", {{"path", "scores/store"}, {"status", 500}})), "ok");
    // The signature covers the player id and the score, so the 77 here and the 77 in the body have
    // to change together.
    const std::string bacon = socialserver::ScoreSignature::Sign(socialserver::kDefaultHmacKey, player.id, 77);
    auto failed = client_->Post(
        "/v1/scores/store",
        Json{{"token", player.token}, {"score", 77}, {"bacon", bacon}, {"leaderboard", "loc1"}, {"country", ""}}.dump(),
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    // With exceptions turned off, a body that is not JSON gives a discarded value, and the check
    // fails instead of throwing.
    EXPECT_EQ(Error(Json::parse(failed->body, nullptr, false)), "ok");
    // Unlike a forced error word, a forced status leaves the handling alone: the client saw 500,
    // yet the score is on the board.
    EXPECT_EQ(Board(Scores(player, true, 9), {player}), (std::vector<std::string>{"1:P0:77"}));
}

TEST_F(SocialServerTest, DelayHoldsTheReplyAndDropClosesTheConnection) {
    const Player player = Login();
    ASSERT_EQ(Error(Admin("/admin/faults", {{"path", "mailbox/list"}, {"delay_ms", 300}})), "ok");
    // Only a lower bound is checked, so a slow machine cannot fail the test. The steady clock
    // keeps changes of the system time out of the measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Error(Post("mailbox/list", {{"token", player.token}})), "ok");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    ASSERT_EQ(Error(Admin("/admin/faults", {{"path", "mailbox/list"}, {"drop_connection", true}})), "ok");
    auto dropped = client_->Post("/v1/mailbox/list", Json{{"token", player.token}}.dump(),
                                 "application/x-www-form-urlencoded");
    EXPECT_FALSE(dropped) << "the client sees a broken reply";
    EXPECT_EQ(Error(Post("user/friends", {{"token", player.token}})), "ok") << "the server goes on";
}

TEST_F(SocialServerTest, NeverAnsweredRequestTimesOutAndStopReleasesIt) {
    const Player player = Login();
    ASSERT_EQ(Error(Admin("/admin/faults", {{"path", "timestamp"}, {"never_answer", true}})), "ok");
    // A client of its own keeps the one-second read timeout away from client_, which must be free
    // to show that other requests are answered while this one is held.
    httplib::Client patient("127.0.0.1", server_->Port());
    patient.set_read_timeout(1, 0);
    EXPECT_FALSE(patient.Get("/v1/timestamp"));
    EXPECT_EQ(Error(Post("user/friends", {{"token", player.token}})), "ok");
    // Teardown stops the server while the request above is still held: it must not hang.
}

TEST_F(SocialServerTest, RecordHoldsRequestsAsReceivedUntilCleared) {
    ASSERT_EQ(Error(Admin("/admin/requests/clear")), "ok");
    const std::string body = "{\"api_key\":\"korvane-desktop-4f1c9a2e\",\"extra\":\"\\u00e9\"}";
    PostText("user/authenticate", body);
    PostText("user/friends", "not json");
    ASSERT_TRUE(client_->Get("/v1/timestamp"));
    auto reply = admin_->Get("/admin/requests");
    ASSERT_TRUE(reply);
    const Json record = Json::parse(reply->body, nullptr, false);
    ASSERT_EQ(Error(record), "ok");
    // The array is compared whole and in order: the body that is not JSON is recorded too, a GET
    // has an empty body, and the calls to the admin listener do not appear.
    EXPECT_EQ(record["data"]["requests"],
              (Json::array({{{"method", "POST"}, {"path", "user/authenticate"}, {"body", body}},
                            {{"method", "POST"}, {"path", "user/friends"}, {"body", "not json"}},
                            {{"method", "GET"}, {"path", "timestamp"}, {"body", ""}}})));
    ASSERT_EQ(Error(Admin("/admin/requests/clear")), "ok");
    reply = admin_->Get("/admin/requests");
    ASSERT_TRUE(reply);
    EXPECT_EQ(Json::parse(reply->body)["data"]["requests"], Json::array());
}

TEST_F(SocialServerTest, AdminNeedsItsTokenAndIsNotOnTheProtocolListener) {
    for (const char* token : {"", "admin-token-for-test", "admin-token-for-testsX", "wrong"}) {
        httplib::Client client("127.0.0.1", server_->AdminPort());
        // For the empty word no header is sent at all, which covers the caller who gives no token.
        if (*token) {
            client.set_default_headers({{"X-Admin-Token", token}});
        }
        auto reply = client.Post("/admin/faults", Json{{"path", "timestamp"}, {"error", "bad_request"}}.dump(),
                                 "application/json");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 403) << token;
    }
    // The protocol port answers 404 rather than 403: the admin paths do not exist there, whatever
    // token is sent.
    auto wrongPort = client_->Post("/admin/test-pair", "", "application/json");
    ASSERT_TRUE(wrongPort);
    EXPECT_EQ(wrongPort->status, 404);
    // Each refused request tried to force bad_request on timestamp, so an ok here shows that none
    // of them took effect before the refusal.
    EXPECT_EQ(Error(Json::parse(client_->Get("/v1/timestamp")->body)), "ok") << "no knob was set";
}

TEST_F(SocialServerTest, AdminListenerIsBoundToLoopbackOnly) {
    // /proc/net/tcp lists listening sockets as hex address:port; 0100007F is 127.0.0.1.
    std::ifstream table("/proc/self/net/tcp");
    ASSERT_TRUE(table);
    // Builds the port as the table prints it, four upper-case hex digits: 8080 becomes 1F90 and 80
    // becomes 0050. The width holds for the next output only, so it is set just before the port is
    // written.
    std::ostringstream portHex;
    portHex << std::uppercase << std::hex;
    portHex.width(4);
    portHex.fill('0');
    portHex << server_->AdminPort();
    std::string line;
    std::vector<std::string> addresses;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        // The size check keeps size() - 4 from wrapping around on a short or empty field. The
        // table's heading line passes it, but its last four letters are not a hex number.
        if (local.size() > 5 && local.substr(local.size() - 4) == portHex.str()) {
            addresses.push_back(local);
        }
    }
    // Without this, a port that was not found would let the loop below pass without checking
    // anything. A listener on all interfaces would show 00000000 as its address.
    ASSERT_FALSE(addresses.empty());
    for (const std::string& address : addresses) {
        EXPECT_EQ(address.substr(0, 8), "0100007F");
    }
}

TEST(AdminGateTest, AdmitsOnlyLoopbackCallersWithTheToken) {
    struct Case {
        const char* address;
        const char* token;
        bool allowed;
    };
    const char* admin = "secret-admin-token";
    for (const Case& c : {Case{"127.0.0.1", "secret-admin-token", true}, Case{"127.5.6.7", "secret-admin-token", true},
                          Case{"::1", "secret-admin-token", true}, Case{"::ffff:127.0.0.1", "secret-admin-token", true},
                          Case{"192.168.1.20", "secret-admin-token", false}, Case{"10.0.0.1", "secret-admin-token", false},
                          Case{"::ffff:10.0.0.1", "secret-admin-token", false}, Case{"1.127.0.0", "secret-admin-token", false},
                          Case{"", "secret-admin-token", false}, Case{"127.0.0.1", "secret-admin-tokeN", false},
                          Case{"127.0.0.1", "secret-admin-toke", false}, Case{"127.0.0.1", "", false}}) {
        EXPECT_EQ(socialserver::AdminGate::Allows(c.address, c.token, admin), c.allowed) << c.address << " " << c.token;
    }
    // Here the given and the expected token are equal, so a plain comparison would admit the
    // caller. A server without an admin token must keep the gate shut.
    EXPECT_FALSE(socialserver::AdminGate::Allows("127.0.0.1", "", "")) << "an empty admin token admits nobody";
}

TEST_F(SocialServerTest, TestPairAreFriendsAndCanSendEachOtherGifts) {
    const Player stranger = Login();
    const Json pair = Admin("/admin/test-pair");
    ASSERT_EQ(Error(pair), "ok");
    ASSERT_EQ(pair["data"].size(), 2u);
    const Player one{pair["data"][0]["user_id"], pair["data"][0]["name"], pair["data"][0]["token"]};
    const Player two{pair["data"][1]["user_id"], pair["data"][1]["name"], pair["data"][1]["token"]};
    EXPECT_EQ(pair["data"][0]["expires"], kWednesday + 3600);

    const Json friends = Post("user/friends", {{"token", one.token}});
    ASSERT_EQ(Error(friends), "ok");
    // The list is searched rather than indexed, so the test does not depend on how many friends
    // there are or on their order.
    bool found = false;
    for (const Json& entry : friends["data"]) {
        found = found || entry["user_id"] == two.id;
    }
    EXPECT_TRUE(found);

    ASSERT_EQ(Error(Post("mailbox/send", {{"token", one.token}, {"recipient_id", two.id}, {"content_type", "fuel"},
                                          {"payload", "1"}})),
              "ok");
    const Json inbox = Post("mailbox/list", {{"token", two.token}});
    ASSERT_EQ(inbox["data"].size(), 1u);
    EXPECT_EQ(inbox["data"][0]["sender_id"], one.id);
    EXPECT_EQ(inbox["data"][0]["sender_name"], one.name);
    // The stranger's empty mailbox shows that the gift went to its recipient alone.
    EXPECT_EQ(Post("mailbox/list", {{"token", stranger.token}})["data"], Json::array());
}

}  // namespace
