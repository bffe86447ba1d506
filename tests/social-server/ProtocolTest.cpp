/*
 * Exercises the server's wire protocol from outside, by sending HTTP requests and checking the
 * status, the error word and the data that come back. Tests log in guests and pass their tokens in
 * later requests, so a failed login spoils what follows it. The fixture's clock now_ starts at
 * kWednesday and moves when a test sets it, which makes expiry and send times exact numbers. Where
 * member order or escaping matters the raw body is compared, because parsing into nlohmann::json
 * sorts members and undoes escapes. Malformed requests share one table-driven test, which also
 * looks for side effects.
 */
#include "SocialServerFixture.h"

#include <regex>

namespace {

using Json = nlohmann::json;

TEST_F(SocialServerTest, GuestLoginGivesUserTokenAndExpiryInWireOrder) {
    auto result = client_->Post("/v1/user/authenticate", Json{{"api_key", socialserver::kDefaultApiKey}}.dump(),
                                "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // regex_match has to cover the whole body, so an extra member, a space or a changed member
    // order fails. The single capture group holds the digits of "expires", which is why match[1]
    // is read below.
    const std::regex shape(
        R"(\{"error":"ok","data":\{"user_id":"[0-9A-F]{4}-[0-9A-F]{3}-[0-9A-F]{3}-[0-9A-F]{6}","name":"Guest-[0-9A-F]{4}","token":"[0-9a-f]{32}","expires":(\d+)\}\})");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(result->body, match, shape)) << result->body;
    // A token lasts 3600 seconds from the login, counted on the fixture's clock.
    EXPECT_EQ(std::stoll(match[1].str()), kWednesday + 3600);

    // Both logins happen at the same clock value, so ids and tokens that depended on the time
    // alone would collide here.
    const Player first = Login();
    const Player second = Login();
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.token, second.token);
    // The first token is tried after the second login: a new guest must not invalidate an older
    // session.
    EXPECT_EQ(Error(Post("user/friends", {{"token", first.token}})), "ok");
}

TEST_F(SocialServerTest, TokenStopsWorkingWhenItExpires) {
    const Player player = Login();
    // The expiry second itself is already too late: the token is good at 3599 seconds after login
    // and refused at 3600.
    now_ = kWednesday + 3599;
    EXPECT_EQ(Error(Post("user/friends", {{"token", player.token}})), "ok");
    now_ = kWednesday + 3600;
    EXPECT_EQ(Error(Post("user/friends", {{"token", player.token}})), "invalid_token");
}

TEST_F(SocialServerTest, FriendsAreEveryOtherUserOldestFirst) {
    const Player a = Login();
    const Player b = Login();
    const Player c = Login();
    // The middle player asks, so the reply has to leave out an entry between two others. The clock
    // stands still during the three logins, so the expected order a, c has to come from the order
    // of creation and not from a timestamp.
    const Json reply = Post("user/friends", {{"token", b.token}});
    ASSERT_EQ(Error(reply), "ok");
    // The parentheses around Json::array keep the preprocessor from splitting the braced list at
    // its commas into extra macro arguments.
    EXPECT_EQ(reply["data"], (Json::array({{{"user_id", a.id}, {"name", a.name}}, {{"user_id", c.id}, {"name", c.name}}})));
}

TEST_F(SocialServerTest, TimestampIsTheServersUtcClock) {
    auto result = client_->Get("/v1/timestamp");
    ASSERT_TRUE(result);
    // The data member is a bare number here, not an object, and the request needs no token.
    EXPECT_EQ(result->body, "{\"error\":\"ok\",\"data\":" + std::to_string(kWednesday) + "}");
}

struct BadRequestCase {
    const char* name;
    const char* path;
    const char* body;  // $TOKEN stands for a valid token
    const char* error;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which
// SocialServerTest already brings. GoogleTest builds a new fixture object for each row, so rows
// don't share a player.
class SocialServerBadRequestTest : public SocialServerTest, public ::testing::WithParamInterface<BadRequestCase> {};

// Sends one malformed or refused request and then proves that no score and no user came of it.
// These refusals travel with status 200; the client learns of the failure from the error word in
// the body.
TEST_P(SocialServerBadRequestTest, GetsItsErrorWordAndChangesNothing) {
    const Player player = Login();
    std::string body = GetParam().body;
    // The search restarts at the front after each replacement. It ends because a token is
    // lower-case hex and so can't contain "$TOKEN" itself; 6 is the length of that marker.
    for (auto at = body.find("$TOKEN"); at != std::string::npos; at = body.find("$TOKEN")) {
        body.replace(at, 6, player.token);
    }
    int status = 0;
    // PostText takes the body as text, which lets rows send what a Json value could not express,
    // such as cut-off JSON or an empty body.
    const Json reply = PostText(GetParam().path, body, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(Error(reply), GetParam().error) << reply.dump();
    // reply is const, and operator[] on a const nlohmann object must not be given a missing key,
    // so the member's presence is asserted before it is read.
    ASSERT_TRUE(reply.contains("error_list"));
    EXPECT_TRUE(reply["error_list"].is_array());
    EXPECT_EQ(reply["data"], Json::object());
    EXPECT_TRUE(Board(Scores(player, true, 10), {}).empty());
    // Friends are all the other users, so an empty list means that this player is still alone on
    // the server.
    EXPECT_EQ(Post("user/friends", {{"token", player.token}})["data"], Json::array()) << "no user was made";
}

// The error word tells how far a request got. A missing member or one of the wrong type gives
// bad_request, while text of the right type that matches nothing gives invalid_key, invalid_token
// or message_not_found; an empty token counts as text, so it is invalid_token. The scores/store
// rows that carry a bacon use "x", which is no valid signature, yet expect bad_request: the
// score's type and the empty leaderboard must be judged before the signature. WrongApiKey differs
// from the key in the NetworkToken row in its last character, so a comparison of prefixes would
// not pass.
const BadRequestCase kBadRequests[] = {
    {"NotJson", "user/authenticate", "{\"api_key\":", "bad_request"},
    {"NotAnObject", "user/authenticate", "[\"korvane\"]", "bad_request"},
    {"EmptyBody", "user/authenticate", "", "bad_request"},
    {"InvalidUtf8", "user/authenticate", "{\"api_key\":\"\xff\xfe\"}", "bad_request"},
    {"NoApiKey", "user/authenticate", "{}", "bad_request"},
    {"WrongApiKey", "user/authenticate", "{\"api_key\":\"korvane-desktop-4f1c9a2f\"}", "invalid_key"},
    {"ApiKeyPrefix", "user/authenticate", "{\"api_key\":\"korvane\"}", "invalid_key"},
    {"NetworkToken", "user/authenticate", "{\"api_key\":\"korvane-desktop-4f1c9a2e\",\"facebook_token\":\"t\"}",
     "invalid_token"},
    {"NoToken", "user/friends", "{}", "bad_request"},
    {"TokenNotText", "user/friends", "{\"token\":5}", "bad_request"},
    {"UnknownToken", "user/friends", "{\"token\":\"00000000000000000000000000000000\"}", "invalid_token"},
    {"EmptyToken", "mailbox/list", "{\"token\":\"\"}", "invalid_token"},
    {"ScoreWithFraction", "scores/store",
     "{\"token\":\"$TOKEN\",\"score\":1.5,\"bacon\":\"x\",\"leaderboard\":\"loc1\",\"country\":\"current\"}",
     "bad_request"},
    {"ScoreAsText", "scores/store",
     "{\"token\":\"$TOKEN\",\"score\":\"15\",\"bacon\":\"x\",\"leaderboard\":\"loc1\",\"country\":\"current\"}",
     "bad_request"},
    {"NoBacon", "scores/store", "{\"token\":\"$TOKEN\",\"score\":15,\"leaderboard\":\"loc1\",\"country\":\"\"}",
     "bad_request"},
    {"EmptyLeaderboard", "scores/store",
     "{\"token\":\"$TOKEN\",\"score\":15,\"bacon\":\"x\",\"leaderboard\":\"\",\"country\":\"\"}", "bad_request"},
    {"UnknownPeriod", "scores/retrieve",
     "{\"token\":\"$TOKEN\",\"topscores\":true,\"friends\":false,\"type\":\"yearly\",\"spread\":5,"
     "\"country\":\"all\",\"leaderboard\":\"loc1\"}",
     "bad_request"},
    {"NegativeSpread", "scores/retrieve",
     "{\"token\":\"$TOKEN\",\"topscores\":true,\"friends\":false,\"spread\":-1,\"country\":\"all\","
     "\"leaderboard\":\"loc1\"}",
     "bad_request"},
    {"FlagAsNumber", "scores/retrieve",
     "{\"token\":\"$TOKEN\",\"topscores\":1,\"friends\":false,\"spread\":1,\"country\":\"all\","
     "\"leaderboard\":\"loc1\"}",
     "bad_request"},
    {"FieldsNotAList", "data/store", "{\"token\":\"$TOKEN\",\"fields\":{\"name\":\"level\"}}", "bad_request"},
    {"FieldWithoutPublic", "data/store", "{\"token\":\"$TOKEN\",\"fields\":[{\"name\":\"level\",\"value\":3}]}",
     "bad_request"},
    {"UserIdsNotText", "data/retrieve", "{\"token\":\"$TOKEN\",\"user_ids\":[1,2]}", "bad_request"},
    {"UnknownRecipient", "mailbox/send",
     "{\"token\":\"$TOKEN\",\"recipient_id\":\"0000-000-000-000000\",\"content_type\":\"fuel\",\"payload\":\"\"}",
     "bad_request"},
    {"NoRetain", "mailbox/retrieve", "{\"token\":\"$TOKEN\",\"message_id\":\"m\"}", "bad_request"},
    {"UnknownMessage", "mailbox/retrieve", "{\"token\":\"$TOKEN\",\"message_id\":\"m\",\"retain\":true}",
     "message_not_found"},
};

// The row's name becomes part of the test name, so names in the table must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, SocialServerBadRequestTest, ::testing::ValuesIn(kBadRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a malformed request to a known endpoint, a wrong method or path shows in the HTTP status:
// 405 where the path exists for another method, 404 where it doesn't. The body still carries the
// usual error word.
TEST_F(SocialServerTest, WrongMethodsAndUnknownPathsGetBadRequestWithTheirStatus) {
    const Player player = Login();
    struct Case {
        const char* method;
        const char* path;
        int status;
    };
    for (const Case& c : {Case{"GET", "/v1/user/friends", 405}, Case{"POST", "/v1/timestamp", 405},
                          Case{"PUT", "/v1/scores/store", 405}, Case{"DELETE", "/v1/mailbox/retrieve", 405},
                          Case{"POST", "/v1/user/unknown", 404}, Case{"GET", "/v1/", 404}}) {
        // Building the request by hand lets one loop send any method. The token is valid, so it
        // can't be the cause of the refusal.
        httplib::Request request;
        request.method = c.method;
        request.path = c.path;
        request.body = Json{{"token", player.token}}.dump();
        request.set_header("Content-Type", "application/x-www-form-urlencoded");
        auto result = client_->send(request);
        ASSERT_TRUE(result) << c.method << " " << c.path;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.path;
        // With exceptions switched off, a body that isn't JSON parses to a discarded value instead
        // of throwing out of the loop.
        EXPECT_EQ(Error(Json::parse(result->body, nullptr, false)), "bad_request") << c.method << " " << c.path;
    }
}

TEST_F(SocialServerTest, OversizeBodyIsRefusedWith413AndItsErrorWord) {
    const Player player = Login();
    Json fields = Json::array();
    // The value alone has kMaxBodyBytes characters, so the JSON around it is enough to push the
    // body past the limit whatever that limit is.
    fields.push_back({{"name", "note"}, {"value", std::string(socialserver::SocialServer::kMaxBodyBytes, 'a')}, {"public", true}});
    int status = 0;
    const Json reply = PostText("data/store", Json{{"token", player.token}, {"fields", fields}}.dump(), &status);
    EXPECT_EQ(status, 413);
    EXPECT_EQ(Error(reply), "bad_request");
    // The player's own entry is still listed, with an empty field list: the refused body left no
    // partial store behind.
    EXPECT_EQ(Post("data/retrieve", {{"token", player.token}})["data"][0]["data"], Json::array());
    // The connection's next request is still served.
    EXPECT_EQ(Error(Post("user/friends", {{"token", player.token}})), "ok");
}

TEST_F(SocialServerTest, StoredFieldsRoundTripAndOthersSeeOnlyPublicOnes) {
    const Player owner = Login();
    const Player other = Login();
    // The values cover what a store could damage: an integer too large for 32 bits, a fraction,
    // UTF-8 text with a control character, a nested array holding null and an object, and a field
    // with no value at all, which must come back as null. In the nickname, the escape \xa9 ends at
    // "v" because v is not a hex digit.
    const Json fields = Json::array({
        {{"name", "level"}, {"value", 7}, {"public", true}},
        {{"name", "experience"}, {"value", 1234567890123}, {"public", true}},
        {{"name", "ratio"}, {"value", 0.1}, {"public", true}},
        {{"name", "nickname"}, {"value", "K\xc3\xa9v\x01"}, {"public", false}},
        {{"name", "flags"}, {"value", Json::array({true, nullptr, Json{{"b", 2}, {"a", 1}}})}, {"public", false}},
        {{"name", "nothing"}, {"public", true}},
    });
    ASSERT_EQ(Error(Post("data/store", {{"token", owner.token}, {"fields", fields}})), "ok");

    const Json own = Post("data/retrieve", {{"token", owner.token}});
    ASSERT_EQ(Error(own), "ok");
    ASSERT_EQ(own["data"].size(), 1u);
    EXPECT_EQ(own["data"][0]["user_id"], owner.id);
    std::map<std::string, Json> values;
    for (const Json& field : own["data"][0]["data"]) {
        values[field["name"]] = field["value"];
    }
    // The count is checked before the lookups because operator[] on the map inserts a null for a
    // missing name, which would let a lost "nothing" field pass as null.
    EXPECT_EQ(values.size(), 6u);
    EXPECT_EQ(values["level"], 7);
    // get<std::int64_t>() would also convert a floating-point number, so the type is checked
    // separately to show that the integer stayed one.
    EXPECT_TRUE(values["experience"].is_number_integer());
    EXPECT_EQ(values["experience"].get<std::int64_t>(), 1234567890123);
    EXPECT_EQ(values["ratio"].get<double>(), 0.1);
    EXPECT_EQ(values["nickname"], "K\xc3\xa9v\x01");
    EXPECT_EQ(values["flags"], Json::array({true, nullptr, Json{{"b", 2}, {"a", 1}}}));
    EXPECT_TRUE(values["nothing"].is_null());

    // The reply is ASCII: what is outside 0x20..0x7E comes as \u escapes with lower-case digits.
    auto raw = client_->Post("/v1/data/retrieve", Json{{"token", owner.token}, {"fields", {"nickname"}}}.dump(),
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(raw);
    EXPECT_NE(raw->body.find(R"({"name":"nickname","value":"K\u00e9v\u0001"})"), std::string::npos) << raw->body;

    // Another user's view drops things without an error. The private nickname and the missing name
    // are left out of the owner's list, and the unknown id gets no entry, while the asking player,
    // who stored nothing, gets an entry with an empty list.
    const Json seen = Post("data/retrieve", {{"token", other.token},
                                             {"fields", {"level", "nickname", "missing"}},
                                             {"user_ids", {owner.id, "0000-000-000-000000", other.id}}});
    ASSERT_EQ(Error(seen), "ok");
    EXPECT_EQ(seen["data"], (Json::array({{{"user_id", owner.id}, {"data", {{{"name", "level"}, {"value", 7}}}}},
                                          {{"user_id", other.id}, {"data", Json::array()}}})));

    // A single user_id works in place of the user_ids list. A request for nothing but a private
    // field still returns the owner's entry, so the reply doesn't say whether that field exists.
    const Json one = Post("data/retrieve", {{"token", other.token}, {"user_id", owner.id}, {"fields", {"nickname"}}});
    EXPECT_EQ(one["data"], (Json::array({{{"user_id", owner.id}, {"data", Json::array()}}})));
}

TEST_F(SocialServerTest, StoredFieldsOverwriteAndStopAtTheQuota) {
    const Player player = Login();
    Json fields = Json::array();
    for (std::size_t i = 0; i < socialserver::SocialServer::kMaxFieldsPerUser; ++i) {
        fields.push_back({{"name", "f" + std::to_string(i)}, {"value", 1}, {"public", true}});
    }
    ASSERT_EQ(Error(Post("data/store", {{"token", player.token}, {"fields", fields}})), "ok");
    // Overwriting at the full quota must pass, since the number of fields doesn't grow.
    const Json rewrite = Json::array({{{"name", "f0"}, {"value", 2}, {"public", true}}});
    ASSERT_EQ(Error(Post("data/store", {{"token", player.token}, {"fields", rewrite}})), "ok");
    // The existing field comes first on purpose of the check: a server that wrote field by field
    // would set f1 to 3 before it met the quota. Reading f1 back as 1 shows that the request is
    // taken or refused as a whole.
    const Json extra = Json::array({{{"name", "f1"}, {"value", 3}, {"public", true}},
                                    {{"name", "one-too-many"}, {"value", 3}, {"public", true}}});
    EXPECT_EQ(Error(Post("data/store", {{"token", player.token}, {"fields", extra}})), "max_quota_exceeded");

    const Json read = Post("data/retrieve", {{"token", player.token}, {"fields", {"f0", "f1", "one-too-many"}}});
    EXPECT_EQ(read["data"][0]["data"], (Json::array({{{"name", "f0"}, {"value", 2}}, {{"name", "f1"}, {"value", 1}}})))
        << "the refused request wrote nothing";
}

TEST_F(SocialServerTest, MailboxSendsListsRetainsAndDeletes) {
    const Player sender = Login();
    const Player recipient = Login();
    for (const char* payload : {"{\"fuel\":1}", "second"}) {
        ASSERT_EQ(Error(Post("mailbox/send", {{"token", sender.token},
                                              {"recipient_id", recipient.id},
                                              {"content_type", "fuel"},
                                              {"payload", payload}})),
                  "ok");
        // The clock advances after each send, so the messages carry kWednesday and kWednesday + 5,
        // and the list's order can be checked by time.
        now_ += 5;
    }
    auto raw = client_->Post("/v1/mailbox/list", Json{{"token", recipient.token}}.dump(),
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(raw);
    // Listed messages carry the protocol's members in its order, and no payload.
    const std::string entry =
        R"(\{"message_id":"[0-9a-f]{24}","sender_id":"[^"]+","sender_name":"[^"]+","send_time":\d+,"content_type":"fuel"\})";
    // The pattern is anchored around exactly two entries, so a payload or any other extra member
    // in either one breaks the match.
    EXPECT_TRUE(std::regex_match(raw->body, std::regex(R"(\{"error":"ok","data":\[)" + entry + "," + entry + R"(\]\})")))
        << raw->body;
    const Json list = Json::parse(raw->body);
    ASSERT_EQ(list["data"].size(), 2u);
    const Json first = list["data"][0];
    EXPECT_EQ(first["sender_id"], sender.id);
    EXPECT_EQ(first["sender_name"], sender.name);
    EXPECT_EQ(first["send_time"], kWednesday);
    EXPECT_EQ(list["data"][1]["send_time"], kWednesday + 5);
    // Sending leaves no copy in the sender's own mailbox.
    EXPECT_EQ(Post("mailbox/list", {{"token", sender.token}})["data"], Json::array());

    const std::string id = first["message_id"];
    // The stranger asks with retain false, which would delete the message if ownership weren't
    // checked first; the recipient's read that follows would then fail.
    const Json stranger = Post("mailbox/retrieve", {{"token", sender.token}, {"message_id", id}, {"retain", false}});
    EXPECT_EQ(Error(stranger), "message_not_found") << "a message is its recipient's alone";

    const Json kept = Post("mailbox/retrieve", {{"token", recipient.token}, {"message_id", id}, {"retain", true}});
    ASSERT_EQ(Error(kept), "ok");
    // The payload is text even when it looks like JSON, and comes back character for character.
    EXPECT_EQ(kept["data"]["payload"], "{\"fuel\":1}");
    EXPECT_EQ(kept["data"]["content_type"], "fuel");
    // With retain false the message is still returned in full and then removed. The next retrieve
    // therefore finds nothing, and one of the two messages is left in the list.
    const Json taken = Post("mailbox/retrieve", {{"token", recipient.token}, {"message_id", id}, {"retain", false}});
    ASSERT_EQ(Error(taken), "ok");
    EXPECT_EQ(taken["data"]["message_id"], id);
    EXPECT_EQ(Error(Post("mailbox/retrieve", {{"token", recipient.token}, {"message_id", id}, {"retain", true}})),
              "message_not_found");
    EXPECT_EQ(Post("mailbox/list", {{"token", recipient.token}})["data"].size(), 1u);
}

TEST_F(SocialServerTest, FullMailboxRefusesWithQuotaWord) {
    const Player sender = Login();
    const Player recipient = Login();
    const Json message = {{"token", sender.token}, {"recipient_id", recipient.id}, {"content_type", "fuel"}, {"payload", ""}};
    // The same message is sent again and again at one clock value, so equal messages must count
    // separately and not be merged.
    for (std::size_t i = 0; i < socialserver::SocialServer::kMaxMessagesPerMailbox; ++i) {
        ASSERT_EQ(Error(Post("mailbox/send", message)), "ok");
    }
    EXPECT_EQ(Error(Post("mailbox/send", message)), "max_quota_exceeded");
    // The mailbox stays at its limit: the refused message is not stored, and no older one is
    // pushed out to make room.
    EXPECT_EQ(Post("mailbox/list", {{"token", recipient.token}})["data"].size(),
              socialserver::SocialServer::kMaxMessagesPerMailbox);
}

}  // namespace
