#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "services/social/EditorVlSocialApiImplementation.h"
#include "services/social/KorvaneFacebookManager.h"
#include "services/social/VoidVlSocialApiImplementation.h"
#include "tests/support/services/social/SocialClientFixture.h"

#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

class VlSocialApiManagerTest : public SocialClientFixture {
protected:
    // Collects the bodies sent to one path in the order received, so an index picks the first or
    // second request of that kind.
    [[nodiscard]] std::vector<std::string> BodiesOf(const std::string& path) const {
        std::vector<std::string> bodies;
        for (const Entry& entry : Requests()) {
            if (entry.path == path) {
                bodies.push_back(entry.body);
            }
        }
        return bodies;
    }
};

TEST_F(VlSocialApiManagerTest, AGuestAuthenticatesOnceStoresLevelOneAndLogsInWithTheSavedGuestAfterwards) {
    LogInAsGuest();
    // A new guest costs three requests in this order: authenticate, store level 1, read the data
    // back. The saved guest further down needs just the last.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"user/authenticate", "data/store", "data/retrieve"}));
    ASSERT_EQ(BodiesOf("data/store").size(), 1u);
    EXPECT_NE(BodiesOf("data/store")[0].find(R"("fields":[{"name":"level","value":1,"public":true}])"),
              std::string::npos);
    EXPECT_EQ(manager->loginData.type, U::LoginType::Guest);
    EXPECT_TRUE(U::LoginData::GuestLoginDataIsSaved());
    EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("Guset_Name"));
    const U::LoginData saved = U::LoginData::LoadPlayerPrefsGuest();
    EXPECT_EQ(saved.id, manager->loginData.id);
    EXPECT_EQ(saved.token, manager->loginData.token);

    // Clearing the record lets the second log-in be judged alone; the saved guest stays in the
    // preferences.
    server->Record().Clear();
    LogInAsGuest();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"data/retrieve"}));
    EXPECT_EQ(manager->loginData.id, saved.id);
    EXPECT_EQ(manager->lastStoredLevel, 1);  // read back at the log-in
}

TEST_F(VlSocialApiManagerTest, ASavedGuestWhoseTokenIsRefusedIsForgottenSoTheNextLogInAuthenticates) {
    // Planted before the log-in so that the manager takes the saved-guest path with a token the
    // server does not know.
    U::LoginData{"stale-id", "Old", "stale-token", -1, U::LoginType::Guest}.SaveGuestToPlayerPrefs();
    engine::LogCapture log;
    LogInAsGuest();
    // The refused read ends this attempt: the manager does not authenticate by itself in the same
    // go. It forgets the guest instead, which is what lets the next log-in start afresh.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"data/retrieve"}));
    EXPECT_FALSE(U::LoginData::GuestLoginDataIsSaved());
    for (const engine::LogEntry& line : log.Entries()) {
        EXPECT_EQ(line.message.find("stale-token"), std::string::npos) << line.message;
    }
    server->Record().Clear();
    LogInAsGuest();
    // Just the first request is checked, because a new guest goes on to store and read data.
    EXPECT_EQ(Paths().front(), "user/authenticate");
    EXPECT_TRUE(U::LoginData::GuestLoginDataIsSaved());
}

TEST_F(VlSocialApiManagerTest, TheRunsDistanceIsPostedOnlyWhenLoggedInAndToARealLeaderboard) {
    manager->PostScore("lb_eu", 100, U::kGeoIpCountry);  // logged out
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Requests().empty());

    LogInAsGuest();
    server->Record().Clear();
    engine::LogCapture log;
    // An index outside the list gives an empty id. The manager must stop such a post itself, with
    // a warning and no request.
    EXPECT_EQ(data->GetLeaderboardId(9), "");
    manager->PostScore(data->GetLeaderboardId(9), 100, U::kGeoIpCountry);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the score is not posted"));

    manager->PostScore(data->GetLeaderboardId(0), 2345, U::kGeoIpCountry);
    ASSERT_TRUE(Settle());
    // The count is 1, so the logged-out try and the one with the empty id were not counted as
    // posted.
    EXPECT_EQ(manager->PostedScores(), 1);
    ASSERT_EQ(BodiesOf("scores/store").size(), 1u);
    EXPECT_NE(BodiesOf("scores/store")[0].find(R"("leaderboard":"lb_eu","country":"current"})"), std::string::npos);
}

TEST_F(VlSocialApiManagerTest, AGuestRacesTheThreeFillInsWithoutARequest) {
    manager->GetScoresForIngame("lb_eu");  // logged out: nobody
    EXPECT_TRUE(manager->scoresForIngameAreReady);
    EXPECT_EQ(manager->lastRequestedScores, nullptr);
    LogInAsGuest();
    server->Record().Clear();
    // The logged-out call above already set the flag. Without this reset, the check below would
    // pass even if the second call did nothing.
    manager->scoresForIngameAreReady = false;
    manager->GetScoresForIngame("lb_eu");
    EXPECT_TRUE(manager->scoresForIngameAreReady);
    ASSERT_NE(manager->lastRequestedScores, nullptr);
    std::vector<std::string> ids;
    // Id, score and rank are joined into one string so that a single comparison covers the
    // descending order and the ranks from 1 to 3.
    for (const auto& s : *manager->lastRequestedScores) {
        ids.push_back(s.id + ":" + std::to_string(s.score) + ":" + std::to_string(s.rank));
        EXPECT_EQ(s.country, "unknown_country");
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"fake_id_02:15000:1", "fake_id_01:10000:2", "fake_id_00:5000:3"}));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Requests().empty());
}

TEST(VlSocialApiManagerMergeTest, TheFillInsAreSortedInByScoreAndEveryoneIsRankedAgain) {
    using U = VlSocialApiUtils;
    auto list = std::make_shared<U::ScoreList>(U::ScoreList{{"own", "Me", "PT", 8000, 3, U::LoginType::Guest, ""},
                                                            {"A", "A", "PT", 20000, 1, U::LoginType::Guest, ""},
                                                            {"B", "B", "PT", 12000, 2, U::LoginType::Guest, ""}});
    // The list goes in unsorted with scores 8000, 20000 and 12000. Mixed with 15000, 10000 and
    // 5000 it becomes 20000, 15000, 12000, 10000, 8000, 5000, so the own entry moves from rank 3
    // to 5.
    const auto merged = VlSocialApiManager::MergeScoresWithFakeFriends(list);
    EXPECT_EQ(merged, list);  // changed in place
    std::vector<std::string> order;
    for (const auto& s : *merged) {
        order.push_back(s.id + ":" + std::to_string(s.rank));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A:1", "fake_id_02:2", "B:3", "fake_id_01:4", "own:5", "fake_id_00:6"}));
    // A null list and an empty one both give the three fill-ins. A null pointer cannot be changed
    // in place, so callers must use the returned list.
    for (const auto& empty : {std::shared_ptr<U::ScoreList>(), std::make_shared<U::ScoreList>()}) {
        const auto fillIns = VlSocialApiManager::MergeScoresWithFakeFriends(empty);
        ASSERT_EQ(fillIns->size(), 3u);
        EXPECT_EQ((*fillIns)[2].id, "fake_id_00");
        EXPECT_EQ((*fillIns)[2].rank, 3);
    }
}

TEST_F(VlSocialApiManagerTest, TheRankingsCompleteWithTheOwnEntryAndTheLevels) {
    LogInAsGuest();
    // Another player with a score; this player has none, so its entry is asked for alone.
    U::LoginData other;
    // Catches the second player's log-in in a local record, so that its token and id can be used
    // while the manager goes on as the first player.
    manager->CallbacksHandler()->loginSuccessCallback.Set([&](const U::LoginData& d) { other = d; });
    Http().Login(socialserver::kDefaultApiKey, U::LoginType::Guest, "");
    ASSERT_TRUE(Settle());
    Http().PostScore(other.token, socialserver::kDefaultHmacKey, other.id, 900, "lb_eu", "current");
    ASSERT_TRUE(Settle());
    Http().StoreData(other.token, {{"level", 12, true}});
    ASSERT_TRUE(Settle());
    // The bound lambda refers to the local `other`, so it is removed once the second player is set
    // up.
    manager->CallbacksHandler()->loginSuccessCallback.Clear();

    server->Record().Clear();
    std::optional<VlSocialApiManager::LevelMap> levels;
    manager->rankingsPage = [&](const VlSocialApiManager::LevelMap& map) { levels = map; };
    // One call starts a chain: the board, the own entry if the board lacks it, then the levels.
    // The page callback comes at the end, which is why the test waits for `levels` and not for a
    // single reply.
    manager->GetScoresForRankingPage(true, false, U::ScoreType::Latest, 10, "lb_eu", "");
    ASSERT_TRUE(FramesUntil([&] { return levels.has_value(); }));
    const auto scoreBodies = BodiesOf("scores/retrieve");
    ASSERT_EQ(scoreBodies.size(), 2u);
    // The follow-up asks for neither top scores nor friends and uses a spread of 0, which narrows
    // the answer to the player's own entry.
    EXPECT_NE(scoreBodies[1].find(R"("topscores":false,"friends":false,"type":"latest","spread":0)"),
              std::string::npos);
    EXPECT_EQ(levels->at(other.id), 12);
    EXPECT_EQ(levels->at(manager->loginData.id), 1);  // asked for alone: not on the board
    EXPECT_TRUE(manager->getsScoresResultBeforeTimeout);
}

TEST_F(VlSocialApiManagerTest, TheLevelSequenceWaitsForTheGateInsteadOfReadingAnotherRequestsList) {
    LogInAsGuest();
    // The player's own score goes onto the board through the client directly, so the manager's
    // state stays as the log-in left it.
    Http().PostScore(manager->loginData.token, socialserver::kDefaultHmacKey, manager->loginData.id, 50, "lb_eu",
                     "current");
    ASSERT_TRUE(Settle());
    server->Record().Clear();
    std::optional<VlSocialApiManager::LevelMap> levels;
    manager->rankingsPage = [&](const VlSocialApiManager::LevelMap& map) { levels = map; };
    manager->isWaitingForData = true;  // another read is out
    manager->GetScoresForRankingPage(true, false, U::ScoreType::Latest, 10, "lb_eu", "");
    // Sixty frames are enough for the scores to arrive. The sequence must then stand still at the
    // shut gate: no data request and no answer to the page.
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_TRUE(BodiesOf("data/retrieve").empty());
    EXPECT_FALSE(levels.has_value());
    // That read ends with a list of its own; the sequence sends its request and reads its own reply.
    manager->lastRetrievedDataList = std::make_shared<U::RetrievedDataList>(
        U::RetrievedDataList{{manager->loginData.id, {{"level", 99, true}}}});
    // The planted list claims level 99. Opening the gate must lead to a fresh request, and the
    // level of 1 checked at the end proves that the planted list was not used.
    manager->isWaitingForData = false;
    ASSERT_TRUE(FramesUntil([&] { return levels.has_value(); }));
    EXPECT_EQ(BodiesOf("data/retrieve").size(), 1u);
    EXPECT_EQ(levels->at(manager->loginData.id), 1);
}

TEST_F(VlSocialApiManagerTest, TheRankingsTimeOutAfterTwentySecondsOfRunningMasterClock) {
    LogInAsGuest();
    socialserver::FaultKnobs::Knob late;
    late.delayMs = 600000;  // far beyond the time-out; released when the server stops
    // The delay applies to the scores path alone and is set after the log-in, so the log-in itself
    // is not held up.
    server->Knobs().Set("scores/retrieve", late);
    bool answered = false;
    manager->rankingsPage = [&](const VlSocialApiManager::LevelMap&) { answered = true; };
    engine::LogCapture log;
    manager->GetScoresForRankingPage(true, false, U::ScoreType::Latest, 10, "lb_eu", "");
    // Frames go on while this clock stands still, so the loop below passes world time that must
    // not count toward the time-out.
    TimeManager::Master().Pause();
    for (int i = 0; i < 30 * 60; ++i) {  // 30 s paused: not counted
        Frame();
    }
    TimeManager::Master().Resume();
    // At 60 frames a second this makes 19 s of running clock, just short of the limit. The next
    // 120 frames bring it to 21 s, just past it.
    for (int i = 0; i < 19 * 60; ++i) {
        Frame();
    }
    EXPECT_EQ(manager->PendingRequests(), 1u);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "within 20 s"));
    for (int i = 0; i < 2 * 60; ++i) {
        Frame();
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "within 20 s"));
    // The time-out also withdraws the request, so a reply that comes late cannot fill the list
    // afterwards.
    EXPECT_EQ(manager->PendingRequests(), 0u);
    EXPECT_EQ(manager->lastRequestedScores, nullptr);
    EXPECT_FALSE(answered);
    // The gate has to be open again, or later data reads would be ignored.
    EXPECT_FALSE(manager->isWaitingForData);
    server->Knobs().Clear();
}

TEST_F(VlSocialApiManagerTest, AnEmptySingleMessageReachesTheCallersFailCallback) {
    LogInAsGuest();
    socialserver::FaultKnobs::Knob empty;
    // The server reports success but sends no message. The manager has to turn that into a
    // failure, since the caller's success callback takes a message that must exist.
    empty.body = R"({"error":"ok","data":{}})";
    server->Knobs().Set("mailbox/retrieve", empty);
    int succeeded = 0;
    int failed = 0;
    manager->ReceiveSingleNotification("m-1", [&](const U::ReceivedNotification&) { ++succeeded; }, [&] { ++failed; });
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(failed, 1);
}

TEST_F(VlSocialApiManagerTest, ReadsPassTheGateOneAtATimeAndLogoutEmptiesHeldLists) {
    LogInAsGuest();
    server->Record().Clear();
    manager->GetData({"level"}, manager->loginData.id);
    // This is the overload for several users, yet it meets the same gate. The call is dropped, not
    // queued, so a caller that still needs the data has to ask again.
    manager->GetData({"level"}, std::vector<std::string>{"x"});  // the gate is shut: ignored
    ASSERT_TRUE(Settle());
    EXPECT_EQ(BodiesOf("data/retrieve").size(), 1u);
    EXPECT_FALSE(manager->isWaitingForData);

    manager->friends = std::make_shared<U::FriendList>(U::FriendList{{"f", U::LoginType::Guest, "", "F"}});
    // A second owner of the same list. Log-out must empty the list itself before letting go of it;
    // resetting the manager's pointer alone would leave this holder with the old friends.
    const std::shared_ptr<U::FriendList> heldByAScreen = manager->friends;
    manager->Logout();
    EXPECT_TRUE(heldByAScreen->empty());
    EXPECT_EQ(manager->friends, nullptr);
    // Starts as true so that the check below can tell a real false from a callback that did not
    // run.
    bool friendsAnswer = true;
    manager->GetFriends([&](bool ok) { friendsAnswer = ok; });  // logged out: false at once
    EXPECT_FALSE(friendsAnswer);
}

TEST_F(VlSocialApiManagerTest, TheReportCountsFailuresAndARefusedAddressSendsNothing) {
    engine::LogCapture log;
    Http().SetBaseAddress("http://192.0.2.1:9");  // not this machine: refused before anything is sent
    manager->LoginAsGuest();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(manager->isLoggedIn);
    // A refused address still counts as one request and one failure, although nothing goes out
    // over the network.
    EXPECT_EQ(manager->Implementation()->FailureCount(), 1);
    EXPECT_EQ(manager->Implementation()->RequestCount(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "plain http only to this machine"));
}

TEST(VlSocialApiManagerLevelBarTest, AThresholdOfZeroGivesNoFraction) {
    // 7 + 50/200 = 7.25. With a threshold of 0 the division is skipped and the whole level comes
    // back, so no infinity reaches the bar.
    EXPECT_FLOAT_EQ(VlSocialApiManager::FractionalLevel(7, 50, 200), 7.25f);
    EXPECT_FLOAT_EQ(VlSocialApiManager::FractionalLevel(7, 50, 0), 7.0f);
    EXPECT_FLOAT_EQ(VlSocialApiManager::FractionalLevel(7, std::nullopt, 0), 7.0f);
    EXPECT_TRUE(std::isfinite(VlSocialApiManager::FractionalLevel(3, 1, 0)));
}

TEST(VlSocialApiManagerAvatarTest, AvatarsShowAtFiftyEightUnitsAndAPictureWithoutSizeKeepsTheScale) {
    engine::World world;
    // The image is 116 by 29, and the axes are scaled separately to 58 units: 58/116 = 0.5 and
    // 58/29 = 2. The picture ends up square, whatever its proportions.
    auto texture = std::make_shared<engine::Texture>(engine::Image(116, 29));
    auto& shown = world.CreateObject("Avatar").AddComponent<engine::SpriteRenderer>(
        engine::Sprite::FromTexture(texture));
    VlSocialApiManager::ScaleAvatarSpriteRenderer(&shown);
    const engine::Vector3 scale = shown.GetObject().GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 2.0f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);

    auto& empty = world.CreateObject("Empty").AddComponent<engine::SpriteRenderer>(
        engine::Sprite::FromTexture(std::make_shared<engine::Texture>(engine::Image(0, 0))));
    // A scale other than 1 shows that the old value is kept, not reset, when a size of 0 would
    // mean dividing by zero.
    empty.GetObject().GetTransform().SetLocalScale({3.0f, 3.0f, 3.0f});
    VlSocialApiManager::ScaleAvatarSpriteRenderer(&empty);
    EXPECT_FLOAT_EQ(empty.GetObject().GetTransform().LocalScale().x, 3.0f);
    // A missing renderer is accepted and ignored.
    VlSocialApiManager::ScaleAvatarSpriteRenderer(nullptr);
}

TEST(KorvaneFacebookManagerTest, PicturesAreAnsweredAtOnceWithNone) {
    int answered = 0;
    // Two ids bring one callback for the whole list, made before the call returns.
    KorvaneFacebookManager::DownloadPictures({"100", "101"}, [&] { ++answered; });
    EXPECT_EQ(answered, 1);
}

// The stand-ins behind the same manager.
class SocialStandInsTest : public ::testing::Test {
protected:
    SocialStandInsTest() {
        world.GetTime().UseManualSource();
        manager = &world.CreateObject("Social").AddComponent<VlSocialApiManager>();
    }
    // Advances the manual clock by 0.05 s before each frame, so the number of frames sets the
    // elapsed time exactly.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.GetTime().Advance(0.05);
            world.Frame();
        }
    }
    engine::World world;
    VlSocialApiManager* manager = nullptr;
};

TEST_F(SocialStandInsTest, TheTestDoubleAnswersAfterAQuarterSecondOrWithItsForcedError) {
    // The replacement client reports into the same manager's slots, so the test binds those and
    // calls the client directly.
    auto& editor = manager->SetImplementation<EditorVlSocialApiImplementation>();
    EXPECT_EQ(editor.TestScores().size(), 21u);
    EXPECT_EQ(editor.TestScores()[9].id, "TEST-010");
    EXPECT_EQ(editor.TestScores()[20].score, 1);
    auto& slots = *manager->CallbacksHandler();
    std::shared_ptr<VlSocialApiUtils::ScoreList> scores;
    int loginType = -1;
    int fails = 0;
    slots.getScoresSuccessCallback.Set([&](const auto& list) { scores = list; });
    slots.loginSuccessCallback.Set([&](const VlSocialApiUtils::LoginData& d) { loginType = static_cast<int>(d.type); });
    slots.loginFailCallback.Set([&] { ++fails; });
    editor.Login("k", VlSocialApiUtils::LoginType::Facebook, "secret-fb");
    editor.GetScores("t", true, true, VlSocialApiUtils::ScoreType::Latest, 0, "lb", "");
    // The answers are due after 0.25 s: four frames make 0.2 s, and the two after them 0.3 s.
    Frames(4);  // 0.2 s
    EXPECT_EQ(loginType, -1);
    Frames(2);
    EXPECT_EQ(loginType, static_cast<int>(VlSocialApiUtils::LoginType::Guest));  // a guest, whatever was asked
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->size(), 15u);
    EXPECT_EQ(scores->front().id, "TEST-014");

    editor.forcedResponse = VlSocialApiUtils::ErrorCodeUtils::ErrorCode::Undefined;
    // Dropping the earlier list makes the null check below prove that a new, empty list has
    // arrived.
    scores.reset();
    editor.GetScores("t", false, false, VlSocialApiUtils::ScoreType::Monthly, 0, "lb", "PT");
    editor.Login("k", VlSocialApiUtils::LoginType::Guest, "");
    Frames(6);
    ASSERT_NE(scores, nullptr);
    EXPECT_TRUE(scores->empty());  // the one forced code that still answers the scores
    // The same forced code that still gives the scores an empty success makes the log-in fail.
    EXPECT_EQ(fails, 1);
}

TEST_F(SocialStandInsTest, TheNullClientFailsInsideTheCall) {
    auto& none = manager->SetImplementation<VoidVlSocialApiImplementation>();
    int failed = 0;
    manager->CallbacksHandler()->getFriendsFailCallback.Add([&] { ++failed; });
    // No frame runs between this call and the check: this client answers before returning, unlike
    // the HTTP client. Code that calls it must be ready for its callback inside the call.
    none.GetFriends("t");
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(manager->friends, nullptr);
}

}  // namespace
