/*
 * Runs the social facade once without a service and then behind each of three services, with the
 * achievement records beside it. A report goes from the facade to the service, and an
 * acknowledgement comes back through the facade and marks the record with that id as sent, which
 * SentIds then reads. The Android test also drives the service's callbacks directly and reads the
 * acknowledged progress back from the preferences.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "tests/support/data/SavedStateFixture.h"

#include "services/googleplus/AndroidSocialImplementation.h"
#include "services/googleplus/EditorSocialImplementation.h"
#include "services/googleplus/GameCenterSocialImplementation.h"
#include "services/googleplus/KorvaneSocial.h"

#include "data/KorvaneAchievements.h"

namespace {

using Type = KorvaneAchievements::AchievementType;

// The facade with a games service given before the achievements wake, as a platform build would give it.
class SocialImplementationsTest : public SavedStateFixture {
protected:
    template <class Service>
    Service& Give() {
        social = &world.CreateObject("KorvaneSocial").AddComponent<KorvaneSocial>();
        auto service = std::make_unique<Service>();
        // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
        // object where it is, so the caller may go on using the service while the facade keeps it.
        Service& kept = *service;
        social->SetImplementation(std::move(service));
        return kept;
    }
    KorvaneAchievements& Achievements() {
        return world.CreateObject("KorvaneAchievements").AddComponent<KorvaneAchievements>();
    }
    // Collected into a set, so the expectations hold whatever order the records are kept in.
    static std::set<std::string> SentIds(const KorvaneAchievements& achievements) {
        std::set<std::string> sent;
        for (const auto& a : achievements.Achievements()) {
            if (a.Sent()) {
                sent.insert(a.Id());
            }
        }
        return sent;
    }

    KorvaneSocial* social = nullptr;
};

TEST_F(SocialImplementationsTest, WithoutAServiceEveryTypeSharesThePlaceholderAndTheRecordsStayApart) {
    social = &world.CreateObject("KorvaneSocial").AddComponent<KorvaneSocial>();
    KorvaneAchievements& achievements = Achievements();
    std::set<std::string> ids;
    for (const auto& a : achievements.Achievements()) {
        EXPECT_EQ(social->GetAchievementID(static_cast<std::int32_t>(a.Type())), "xxx");
        ids.insert(a.Id());
    }
    // A set drops duplicates, so a size of kCount means that no two records share an id, even
    // though the facade answers the same "xxx" for all of them.
    EXPECT_EQ(ids.size(), KorvaneAchievements::kCount);
    EXPECT_EQ(social->GetAchievementType("xxx"), -1);
    social->ShowAchievements();
    social->ShowLeaderboards();
    social->ReportLeaderboardBestMeters(1200);
}

// A service may acknowledge an id that names no achievement (the records' own fallback ids, say): the
// lookup answers -1, and that must mark nothing instead of reaching the achievements as a type.
TEST_F(SocialImplementationsTest, TheEditorsServiceAcknowledgesKnownIdsAndIgnoresOthers) {
    Give<EditorSocialImplementation>();
    KorvaneAchievements& achievements = Achievements();
    EXPECT_EQ(social->GetAchievementID(static_cast<std::int32_t>(Type::COINS_HARD)), "COINS_HARD");
    // A report of 40 is enough: a record counts as sent once it is acknowledged, not once it is
    // complete.
    social->ReportAchievementDone("COINS_HARD", 40.0f);
    EXPECT_EQ(SentIds(achievements), (std::set<std::string>{"COINS_HARD"}));
    for (const char* unknown : {"NOT_AN_ACHIEVEMENT", "xxx", ""}) {
        EXPECT_EQ(KorvaneSocial::Acknowledge(unknown), -1) << unknown;
    }
    EXPECT_EQ(SentIds(achievements), (std::set<std::string>{"COINS_HARD"}));
}

TEST_F(SocialImplementationsTest, TheAndroidServiceKeepsTheWholePercentItWasAcknowledged) {
    AndroidSocialImplementation& android = Give<AndroidSocialImplementation>();
    // Each id ends in its achievement's number, so the expected id below can be built from the
    // enum value.
    for (std::size_t i = 0; i < AndroidSocialImplementation::kAchievements; ++i) {
        android.achievementIds[i] = "gs_" + std::to_string(i);
    }
    android.Init();
    KorvaneAchievements& achievements = Achievements();
    const std::string id = "gs_" + std::to_string(static_cast<int>(Type::COINS_HARD));
    achievements.AchievementEvent(Type::COINS_HARD, 12345.0f);  // of 50000: 24.69 %
    android.OnAuthenticationSucceeded();
    EXPECT_TRUE(android.IsLoggedIn());
    android.OnIncrementAchievementSucceeded(id, false);
    EXPECT_EQ(SentIds(achievements), (std::set<std::string>{id}));
    // The fraction is cut off: 12345 / 50000 is 24.69 percent and 24 is kept. The same number has
    // to be in the preferences.
    EXPECT_EQ(android.ProgressSent().at(id), 24);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("ach_progr_sent_" + id, -1), 24);
    android.OnIncrementAchievementSucceeded("gs_unknown", true);
    EXPECT_EQ(SentIds(achievements), (std::set<std::string>{id}));
    // count is used because at would throw for an id that was never stored.
    EXPECT_EQ(android.ProgressSent().count("gs_unknown"), 0u);
    android.OnUserSignedOut();
    EXPECT_FALSE(android.IsLoggedIn());
}

TEST_F(SocialImplementationsTest, GameCenterWithoutAServiceNeitherLogsInNorAcknowledges) {
    GameCenterSocialImplementation& center = Give<GameCenterSocialImplementation>();
    KorvaneAchievements& achievements = Achievements();
    center.LogIn();
    EXPECT_FALSE(center.IsLoggedIn());
    // Nobody is logged in, so even a full report gets no acknowledgement and marks no record.
    social->ReportAchievementDone("BUY_CAR", 100.0f);
    EXPECT_TRUE(SentIds(achievements).empty());
}

}  // namespace
