/*
 * Pins down what callers get when no social service is reachable: a client that stays logged out,
 * a log-in that fails at once and a feed whose callback is not run. The components are created in
 * a manually clocked world and found again through their static `Instance()` or through a
 * registered face. Both routes must lead to the live component, so the tests write on one side and
 * read on the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IVlSocialApiManager.h"
#include "services/social/KorvaneFacebookManager.h"
#include "services/social/KorvaneVlSocialApiData.h"
#include "services/social/VlSocialApiManager.h"
#include "tests/support/faces/FaceRegistration.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

class AbsentSocialServicesTest : public ::testing::Test {
protected:
    AbsentSocialServicesTest() { world.GetTime().UseManualSource(); }
    engine::World world;
};

TEST(KorvaneVlSocialApiDataTest, LongNamesAreCutAtTheMaximumWithAnEllipsis) {
    struct Case {
        const char* text;
        std::size_t maximum;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 5, "abcdef"},          // one over the maximum still fits
        {"abcdefg", 5, "abcde..."},
        {"", 0, ""},
        {"ab", 0, "..."},
        {"\xC3\xA9t\xC3\xA9 long", 3, "\xC3\xA9t\xC3\xA9..."},  // counted in characters, never split
    };
    // The cut starts at maximum + 2 characters: with a maximum of 5, six characters stay whole and
    // seven become five plus the dots. In the last case the three kept characters take five bytes,
    // so a cut by byte count would split one.
    for (const Case& c : cases) {
        EXPECT_EQ(KorvaneVlSocialApiData::TrimStringAtMaxChars(c.text, c.maximum), c.expected) << c.text;
    }
}

TEST_F(AbsentSocialServicesTest, LeaderboardsOutsideTheListAreRefused) {
    auto& data = world.CreateObject("SocialData").AddComponent<KorvaneVlSocialApiData>();
    data.leaderboardIds = {"lb_eu", "lb_as"};
    EXPECT_EQ(KorvaneVlSocialApiData::Instance(), &data);
    EXPECT_EQ(data.GetLeaderboardId(1), "lb_as");
    engine::LogCapture log;
    // Index 2 is one past the end of a two-entry list. It and the negative index both give an
    // empty id and one warning, hence the count of two.
    EXPECT_EQ(data.GetLeaderboardId(2), "");
    EXPECT_EQ(data.GetLeaderboardId(-1), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST_F(AbsentSocialServicesTest, TheClientAnswersAsOneNobodyIsLoggedInTo) {
    EXPECT_EQ(VlSocialApiManager::Instance(), nullptr);
    auto& client = world.CreateObject("Social").AddComponent<VlSocialApiManager>();
    EXPECT_EQ(VlSocialApiManager::Instance(), &client);
    EXPECT_FALSE(client.isLoggedIn);

    // The opponents are waited for: the answer (no opponents) is there at once.
    client.lastRequestedScores = std::make_shared<VlSocialApiUtils::ScoreList>();
    // The list put in beforehand is what makes the null check below meaningful: the call itself
    // has to drop old opponents.
    client.GetScoresForIngame("lb_eu");
    EXPECT_TRUE(client.scoresForIngameAreReady);
    EXPECT_EQ(client.lastRequestedScores, nullptr);

    engine::LogCapture log;
    // Posting and storing while logged out are silent, so callers need not test the log-in state
    // to keep the log quiet.
    client.PostScore("lb_eu", 1234, "unknown_country");
    client.StoreData({{"level", 3, true}});
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(client.friends, nullptr);

    // The static pointer has to be given up with the object, or later callers would reach a
    // destroyed component.
    world.DestroyImmediate(client.GetObject());
    EXPECT_EQ(VlSocialApiManager::Instance(), nullptr);
}

TEST_F(AbsentSocialServicesTest, ALogInFailsAtOnceAndAFeedNeverAnswers) {
    int success = 0, failure = 0, error = 0;
    // The log-in is static and works before a manager component exists. Exactly one of the three
    // callbacks runs, and it has run by the time the call returns.
    KorvaneFacebookManager::Login([&] { ++success; }, [&] { ++failure; }, [&] { ++error; });
    EXPECT_EQ(success, 0);
    EXPECT_EQ(failure, 1);
    EXPECT_EQ(error, 0);
    KorvaneFacebookManager::Login({}, {}, {});  // no callbacks: nothing to answer

    auto& network = world.CreateObject("Facebook").AddComponent<KorvaneFacebookManager>();
    EXPECT_EQ(KorvaneFacebookManager::Instance(), &network);
    int answers = 0;
    // The callback gets neither true nor false within the call, so a caller must not make its
    // progress depend on it.
    network.Feed("level_up", [&](bool) { ++answers; });
    EXPECT_EQ(answers, 0);
}

TEST_F(AbsentSocialServicesTest, TheClientAndItsSettingsHoldTheirFacesWhileAwake) {
    ExpectRegistersFaceWhileAwake<faces::IVlSocialApiManager, VlSocialApiManager>(world);
    ExpectRegistersFaceWhileAwake<faces::IKorvaneVlSocialApiData, KorvaneVlSocialApiData>(world);
}

TEST_F(AbsentSocialServicesTest, TheFacesReadAndRaiseWhatTheSceneSet) {
    auto& object = world.CreateObject("Social");
    auto& client = object.AddComponent<VlSocialApiManager>();
    auto& settings = object.AddComponent<KorvaneVlSocialApiData>();
    settings.levelPropertyName = "lvl";
    settings.experiencePropertyName = "xp";
    const auto names = faces::Face<faces::IKorvaneVlSocialApiData>::Get().PropertyNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->level, "lvl");
    EXPECT_EQ(names->experience, "xp");

    // The values go in through the face and must appear in the component's own fields, then read
    // back the same through the face.
    faces::Face<faces::IVlSocialApiManager>::Get().SetLastStored(4, 250);
    EXPECT_EQ(client.lastStoredLevel, 4);
    EXPECT_EQ(client.lastStoredExperience, 250);
    EXPECT_EQ(faces::Face<faces::IVlSocialApiManager>::Get().LastStoredLevel(), 4);
    EXPECT_EQ(faces::Face<faces::IVlSocialApiManager>::Get().LastStoredExperience(), 250);
}

}  // namespace
