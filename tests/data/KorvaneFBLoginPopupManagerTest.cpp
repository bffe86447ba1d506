/*
 * Checks which prompt ShowFBPopup() picks from a few stored integers and the facebook_login entry
 * of the game data. A first start, seen by the absence of "ftek_g", yields the daily bonus and
 * sets that mark; later calls count showings in "fbp_ft" and choose between the plain popup and
 * the one with the reward sequence. The last test covers CheckFBPopupCanShow(), which copies the
 * counters from the game data into the manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "data/DeviceClock.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneFBLoginPopupManager.h"
#include "data/KorvaneSessionsManager.h"
#include "tests/support/data/SavedStateFixture.h"

namespace {

using Prompt = KorvaneFBLoginPopupManager::Prompt;

// The prompt manager on a store of its own, with game data that sets the prompt's counters.
class FBLoginPopupTest : public SavedStateFixture {
protected:
    // Inserts the entry just before the closing general tag, so it becomes a child of that
    // element. GameData() must contain the tag: if find() failed, replace() would throw
    // std::out_of_range.
    void Start(const std::string& facebookLogin) {
        std::string config = GameData();
        config.replace(config.find("</general>"), 0, facebookLogin);
        StartLoader(std::move(config));
        manager = &world.CreateObject("Managers").AddComponent<KorvaneFBLoginPopupManager>();
    }

    // The default of -1 tells a key that was never written from one stored as 0.
    static std::int32_t Stored(const char* key) { return EncryptedPlayerPrefs::GetInt(key, -1); }

    // Null until Start() has run, so a test calls Start() before using it.
    KorvaneFBLoginPopupManager* manager = nullptr;
};

TEST_F(FBLoginPopupTest, TheFirstStartForcesTheFirstDailyBonusAndShowsNoPrompt) {
    DeviceClock::SetUtcNowSource([] { return UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond; });
    Start("");
    engine::Object& managers = world.CreateObject("SessionManagers");
    managers.AddComponent<KorvaneSessionsManager>();
    world.Step(0.0);  // the session begins
    PlayerPersistentData::Instance().Load();
    managers.AddComponent<KorvaneDailyBonusManager>();  // wakes after the begin: nothing counted yet
    ASSERT_EQ(Stored("dck"), -1);

    // "dck" was still absent just before, so the calendar's move to day 1 must come from this
    // call.
    EXPECT_EQ(manager->ShowFBPopup(), Prompt::FirstDailyBonus);
    EXPECT_EQ(Stored("ftek_g"), 1);
    EXPECT_EQ(Stored("dck"), 1);   // day 1 of the calendar...
    EXPECT_EQ(Stored("sdbk"), 1);  // ...with its popup due
    // The first start does not count as a showing, so the count begins with the next call.
    EXPECT_EQ(Stored("fbp_ft"), -1);
    EXPECT_EQ(manager->ShowFBPopup(), Prompt::LoginPopup);  // from the next call on, the prompts
    EXPECT_EQ(Stored("fbp_ft"), 1);
    // The time source is set through a static call and would outlast this test, so the fixed time
    // is withdrawn here.
    DeviceClock::SetUtcNowSource({});
}

TEST_F(FBLoginPopupTest, WithoutADailyBonusManagerTheFirstStartIsStillMarked) {
    Start("");
    EXPECT_EQ(manager->ShowFBPopup(), Prompt::FirstDailyBonus);
    // Without this mark the next call would be taken for a first start again.
    EXPECT_EQ(Stored("ftek_g"), 1);
}

constexpr const char* kPromptData =
    "<facebook_login value=\"500,5\" with_reward_appear_after=\"2\" type=\"Coin,Diamond\" initial_counter=\"4\" "
    "delta_counter=\"5\" max_times_shown=\"6\" diamonds_for_invite=\"1\"/>";

TEST_F(FBLoginPopupTest, PromptsAreCountedAndTheRewardSequenceComesOnceTheRewardIsDue) {
    Start(kPromptData);
    EncryptedPlayerPrefs::SetInt("ftek_g", 1);  // the first start was handled
    struct Step {
        std::int32_t rewardDone;  // "fbp_rs" before the call
        Prompt prompt;
        std::int32_t shownAfter;
    };
    const Step steps[] = {
        {0, Prompt::LoginPopup, 1},
        {0, Prompt::LoginPopup, 2},
        {0, Prompt::LoginWithRewardSequence, 3},
        {0, Prompt::LoginWithRewardSequence, 4},
        {1, Prompt::LoginPopup, 5},  // the reward was had: only the plain popup from now on
    };
    // "fbp_ft" is not reset between steps, so each call builds on the one before. The count is
    // compared before it is raised: 0 and 1 are below the threshold of 2 and give the plain popup,
    // 2 and 3 give the reward sequence. In the last step the count is 4, but a stored reward
    // overrides it.
    for (const Step& step : steps) {
        EncryptedPlayerPrefs::SetInt("fbp_rs", step.rewardDone);
        EXPECT_EQ(manager->ShowFBPopup(), step.prompt) << "shown " << Stored("fbp_ft");
        EXPECT_EQ(Stored("fbp_ft"), step.shownAfter);
        // The field keeps the count as read at the start of the call, one less than what is stored
        // afterwards.
        EXPECT_EQ(manager->firstTimeShowed, step.shownAfter - 1);
        EXPECT_EQ(manager->rewardPopupShowed, step.rewardDone);
    }
}

TEST_F(FBLoginPopupTest, TheRewardThresholdComesFromTheGameData) {
    Start("<facebook_login value=\"500,5\" with_reward_appear_after=\"3\" type=\"Coin,Diamond\"/>");
    EncryptedPlayerPrefs::SetInt("ftek_g", 1);
    // Starts one below the threshold of 3: a count of 2 gives the plain popup and is stored as 3,
    // which then brings the reward sequence.
    EncryptedPlayerPrefs::SetInt("fbp_ft", 2);
    EXPECT_EQ(manager->ShowFBPopup(), Prompt::LoginPopup);
    EXPECT_EQ(manager->ShowFBPopup(), Prompt::LoginWithRewardSequence);
}

TEST_F(FBLoginPopupTest, ACountDamagedAtTheTopOfTheRangeDoesNotWrap) {
    Start(kPromptData);
    EncryptedPlayerPrefs::SetInt("ftek_g", 1);
    EncryptedPlayerPrefs::SetInt("fbp_ft", std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(manager->ShowFBPopup(), Prompt::LoginWithRewardSequence);
    // Wrapping would make the count negative and put it back below the threshold, so it stays at
    // the maximum.
    EXPECT_EQ(Stored("fbp_ft"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(FBLoginPopupTest, CountersAreCopiedOnceAndOnlyAfterTheGarageWasEntered) {
    Start(kPromptData);
    // Passing true is not enough while justEnteredInGarage is unset: nothing is copied and
    // initialCounter keeps its starting value of 1.
    manager->CheckFBPopupCanShow(true);
    EXPECT_FALSE(manager->Initialized());
    EXPECT_EQ(manager->initialCounter, 1);

    manager->justEnteredInGarage = true;
    manager->CheckFBPopupCanShow(false);
    EXPECT_TRUE(manager->Initialized());
    EXPECT_EQ(manager->initialCounter, 4);
    EXPECT_EQ(manager->deltaCounter, 5);
    EXPECT_EQ(manager->maxDisplayCount, 6);

    // A value set by hand shows whether a second copy happens, since copying again would bring
    // back 4.
    manager->initialCounter = 9;
    manager->CheckFBPopupCanShow(false);
    EXPECT_EQ(manager->initialCounter, 9);
}

}  // namespace
