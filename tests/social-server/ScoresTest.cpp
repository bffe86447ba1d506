/*
 * Checks the leaderboards end to end: players log in, post signed scores at chosen clock times,
 * and the boards are read back. Board turns a reply into strings such as "2:P4:100", meaning rank
 * 2, player p[4], score 100, where the index refers to the list of players it is given. Expected
 * boards therefore depend on the order of that list, which is sorted by id where ties matter.
 * Tests set now_ before posting, because a score counts for the periods that contain its posting
 * time.
 */
#include "SocialServerFixture.h"

#include <algorithm>

namespace {

using Json = nlohmann::json;
using Entries = std::vector<std::string>;

// Players sorted by id, so that ties broken by id have a known order.
std::vector<SocialServerTest::Player> ById(std::vector<SocialServerTest::Player> players) {
    // The vector was taken by value, so the caller's list keeps its order.
    std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return players;
}

TEST_F(SocialServerTest, RanksByScoreThenEarlierPostThenId) {
    const auto p = ById({Login(), Login(), Login(), Login(), Login()});
    now_ = kWednesday + 10;
    // p[4] has the highest id, so it would lose the tie at 100 if ids were compared before posting
    // times.
    ASSERT_EQ(Error(PostScore(p[4], 100)), "ok");  // the earlier of two equal scores
    now_ = kWednesday + 20;
    ASSERT_EQ(Error(PostScore(p[0], 100)), "ok");
    ASSERT_EQ(Error(PostScore(p[1], 300)), "ok");
    // p[3] posts before p[2] at the same clock value, so the expected order P2, P3 can't come from
    // the order of arrival.
    ASSERT_EQ(Error(PostScore(p[3], 50)), "ok");  // equal score and time: lower id first
    ASSERT_EQ(Error(PostScore(p[2], 50)), "ok");
    EXPECT_EQ(Board(Scores(p[0], true, 49), p), (Entries{"1:P1:300", "2:P4:100", "3:P0:100", "4:P2:50", "5:P3:50"}));
}

TEST_F(SocialServerTest, ReplyEntriesCarryTheProtocolMembersInOrder) {
    const Player player = Login();
    ASSERT_EQ(Error(PostScore(player, -5)), "ok");
    auto raw = client_->Post("/v1/scores/retrieve",
                             Json{{"token", player.token}, {"topscores", true}, {"friends", true}, {"type", "latest"},
                                  {"spread", 0}, {"country", "all"}, {"leaderboard", "loc1"}}.dump(),
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(raw);
    // Spread 0 from the top still yields one entry, and a negative score is stored and ranked like
    // any other.
    EXPECT_EQ(raw->body, "{\"error\":\"ok\",\"data\":[{\"user_id\":\"" + player.id + "\",\"name\":\"" + player.name +
                             "\",\"country\":\"PT\",\"score\":-5,\"rank\":1}]}");
}

TEST_F(SocialServerTest, EachPeriodKeepsItsOwnBestAndLatestKeepsTheLastPost) {
    // The logins happen at kWednesday and the clock then goes back to November. It returns no
    // later than kWednesday until the final step, so these tokens stay valid.
    const auto p = ById({Login(), Login(), Login()});
    now_ = kFirstOfMonth - 3600;  // November
    ASSERT_EQ(Error(PostScore(p[0], 900)), "ok");
    now_ = kMonday - 1;  // last week, this month
    ASSERT_EQ(Error(PostScore(p[1], 700)), "ok");
    ASSERT_EQ(Error(PostScore(p[0], 10)), "ok");
    now_ = kMonday;  // this week
    ASSERT_EQ(Error(PostScore(p[2], 300)), "ok");
    ASSERT_EQ(Error(PostScore(p[1], 200)), "ok");
    now_ = kWednesday;
    ASSERT_EQ(Error(PostScore(p[1], 100)), "ok");  // lower than the week's best: only the latest board moves

    EXPECT_EQ(Board(Scores(p[0], true, 9), p), (Entries{"1:P0:900", "2:P1:700", "3:P2:300"})) << "all time";
    // The 900 was posted in November, so P0's best for the month is the 10 that came later.
    EXPECT_EQ(Board(Scores(p[0], true, 9, "monthly"), p), (Entries{"1:P1:700", "2:P2:300", "3:P0:10"}));
    EXPECT_EQ(Board(Scores(p[0], true, 9, "weekly"), p), (Entries{"1:P2:300", "2:P1:200"}));
    // The latest board follows the last post even when it is lower: P1 falls from 200 to 100 and
    // P0 from 900 to 10.
    EXPECT_EQ(Board(Scores(p[0], true, 9, "latest"), p), (Entries{"1:P2:300", "2:P1:100", "3:P0:10"}));

    now_ = kMonday + 7 * 86400;  // Monday 2027-01-04: a new week and a new month start empty
    // The jump of the clock is far longer than a token's 3600 seconds, so the earlier players
    // can't ask any more and a fresh login does.
    const Player viewer = Login();
    EXPECT_EQ(Board(Scores(viewer, true, 9, "weekly"), p), Entries{});
    EXPECT_EQ(Board(Scores(viewer, true, 9, "monthly"), p), Entries{});
    EXPECT_EQ(Board(Scores(viewer, true, 9, "latest"), p).size(), 3u);
    EXPECT_EQ(Board(Scores(viewer, true, 9), p).size(), 3u);
}

TEST_F(SocialServerTest, TopScoresAndTheWindowAroundTheAskingPlayer) {
    std::vector<Player> p;
    // The scores run from 1000 down to 400 in steps of 100, so p[i] has rank i + 1 and no tie can
    // occur.
    for (int i = 0; i < 7; ++i) {
        p.push_back(Login());
        ASSERT_EQ(Error(PostScore(p.back(), 1000 - 100 * i)), "ok");
    }
    const Player absent = Login();
    EXPECT_EQ(Board(Scores(p[5], true, 1), p), (Entries{"1:P0:1000", "2:P1:900"})) << "spread + 1 from the top";
    // Entries in the window keep their rank on the full board instead of being counted from 1.
    EXPECT_EQ(Board(Scores(p[3], false, 1), p), (Entries{"3:P2:800", "4:P3:700", "5:P4:600"}));
    EXPECT_EQ(Board(Scores(p[3], false, 0), p), (Entries{"4:P3:700"})) << "the own entry alone";
    // At either end of the board the window is cut off, not shifted: spread 2 around rank 1 gives
    // three entries, not five.
    EXPECT_EQ(Board(Scores(p[0], false, 2), p), (Entries{"1:P0:1000", "2:P1:900", "3:P2:800"}));
    EXPECT_EQ(Board(Scores(p[6], false, 1), p), (Entries{"6:P5:500", "7:P6:400"}));
    EXPECT_EQ(Board(Scores(absent, false, 3), p), Entries{}) << "no entry, no window";
    EXPECT_EQ(Board(Scores(p[0], true, 100000), p).size(), 7u) << "a huge spread is capped, not refused";
}

TEST_F(SocialServerTest, CountriesFilterAndRankWithinTheFilter) {
    const auto p = ById({Login(), Login(), Login()});
    ASSERT_EQ(Error(PostScore(p[0], 500, "loc1", "ES")), "ok");
    ASSERT_EQ(Error(PostScore(p[1], 400, "loc1", "current")), "ok");  // this server stands for PT
    // An empty country is stored as it is. The score shows on the board for "all" but not on the
    // one for "current".
    ASSERT_EQ(Error(PostScore(p[2], 300, "loc1", "")), "ok");
    EXPECT_EQ(Board(Scores(p[0], true, 9, nullptr, "loc1", "all"), p), (Entries{"1:P0:500", "2:P1:400", "3:P2:300"}));
    // Ranks are counted after filtering: P1 is second among all players but first within its
    // country.
    EXPECT_EQ(Board(Scores(p[0], true, 9, nullptr, "loc1", "current"), p), (Entries{"1:P1:400"}));
    EXPECT_EQ(Board(Scores(p[0], true, 9, nullptr, "loc1", "ES"), p), (Entries{"1:P0:500"}));
    const Json reply = Scores(p[0], true, 9);
    EXPECT_EQ(reply["data"][0]["country"], "ES");
    EXPECT_EQ(reply["data"][1]["country"], "PT");
    EXPECT_EQ(reply["data"][2]["country"], "");
}

TEST_F(SocialServerTest, LeaderboardsAreSeparate) {
    const Player a = Login();
    const Player b = Login();
    ASSERT_EQ(Error(PostScore(a, 10, "loc1")), "ok");
    ASSERT_EQ(Error(PostScore(b, 20, "loc2")), "ok");
    EXPECT_EQ(Board(Scores(a, true, 9, nullptr, "loc1"), {a, b}), (Entries{"1:P0:10"}));
    // The last argument asks for the friends' board. Player a sees b's score there although
    // neither has added the other.
    EXPECT_EQ(Board(Scores(a, true, 9, nullptr, "loc2", "all", true), {a, b}), (Entries{"1:P1:20"}))
        << "friends are every user";
}

// The test posts a score of 5000 throughout; signedScore is the number that goes into the
// signature, so a difference between the two makes the signature wrong.
struct BaconCase {
    const char* name;
    const char* key;
    bool otherUser;
    std::int64_t signedScore;
    bool upperCase;
};

class SocialServerBaconTest : public SocialServerTest, public ::testing::WithParamInterface<BaconCase> {};

TEST_P(SocialServerBaconTest, BadSignatureIsRefusedAndNothingIsStored) {
    const Player player = Login();
    const Player other = Login();
    const BaconCase& c = GetParam();
    std::string bacon =
        socialserver::ScoreSignature::Sign(c.key, c.otherUser ? other.id : player.id, c.signedScore);
    if (c.upperCase) {
        // The lambda takes an unsigned char because std::toupper is undefined for negative values
        // other than EOF.
        std::transform(bacon.begin(), bacon.end(), bacon.begin(), [](unsigned char ch) { return std::toupper(ch); });
    }
    const Json reply = Post("scores/store", {{"token", player.token}, {"score", 5000}, {"bacon", bacon},
                                             {"leaderboard", "loc1"}, {"country", "current"}});
    EXPECT_EQ(Error(reply), "bad_bacon");
    // A refused score must be absent from all four periods. The all-time board is read separately
    // below, by leaving the type out of the call.
    for (const char* type : {"latest", "weekly", "monthly"}) {
        EXPECT_EQ(Board(Scores(player, true, 9, type), {}), Entries{}) << type;
    }
    EXPECT_EQ(Board(Scores(player, true, 9), {}), Entries{});
}

// Each row departs from a correct signature in one respect, so a check that ignored the key, the
// user, the score, its sign or the letter case would let that row through.
const BaconCase kBadBacons[] = {
    {"WrongKey", "another-key", false, 5000, false},
    {"OtherUsersId", "korvane-bacon-7d3e51b8a06c", true, 5000, false},
    {"OtherScore", "korvane-bacon-7d3e51b8a06c", false, 5001, false},
    {"NegatedScore", "korvane-bacon-7d3e51b8a06c", false, -5000, false},
    {"UpperCaseDigits", "korvane-bacon-7d3e51b8a06c", false, 5000, true},
};

INSTANTIATE_TEST_SUITE_P(Signatures, SocialServerBaconTest, ::testing::ValuesIn(kBadBacons),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty bacon is text of the right type that fails as a signature, whereas a missing one is a
// malformed request and gets bad_request.
TEST_F(SocialServerTest, EmptyBaconIsBadBacon) {
    const Player player = Login();
    EXPECT_EQ(Error(Post("scores/store", {{"token", player.token}, {"score", 1}, {"bacon", ""},
                                          {"leaderboard", "loc1"}, {"country", ""}})),
              "bad_bacon");
}

}  // namespace
