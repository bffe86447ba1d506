/*
 * Checks the screen root and the transition manager in a bare world, with no pages or popups set
 * up. Requests to show, hide or open something must return without a warning or error, and a
 * request that waits for an answer must get a failure at once. Both types are found through static
 * accessors that return null until their component has been added to an object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

class AbsentScreensTest : public ::testing::Test {
protected:
    // With a manual time source, the time does not depend on how fast the test runs.
    AbsentScreensTest() { world.GetTime().UseManualSource(); }
    engine::World world;
};

TEST_F(AbsentScreensTest, NeitherManagerExistsUntilPlacedInAScene) {
    EXPECT_EQ(UIRoot::Get(), nullptr);
    EXPECT_EQ(KorvaneUITransitionManager::Instance(), nullptr);
    auto& object = world.CreateObject("UIRoot");
    auto& root = object.AddComponent<UIRoot>();
    auto& transitions = object.AddComponent<KorvaneUITransitionManager>();
    EXPECT_EQ(UIRoot::Get(), &root);
    EXPECT_EQ(KorvaneUITransitionManager::Instance(), &transitions);
}

TEST_F(AbsentScreensTest, NumbersAreGroupedByThousands) {
    auto& root = world.CreateObject("UIRoot").AddComponent<UIRoot>();
    // Groups are counted from the right, so 1234567 becomes 1,234,567. The minus sign is no digit:
    // -1234 has one comma and none after the sign.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(root.FormatTextNumber(value), text);
    }
}

TEST_F(AbsentScreensTest, EveryCallSucceedsSilentlyOrAnswersFailureAtOnce) {
    auto& object = world.CreateObject("UIRoot");
    auto& root = object.AddComponent<UIRoot>();
    auto& transitions = object.AddComponent<KorvaneUITransitionManager>();

    // Calls that change nothing a caller could observe and write no log line.
    const std::vector<std::pair<const char*, std::function<void()>>> silent = {
        {"UpdateCurrenciesItem", [&] { root.UpdateCurrenciesItem(); }},
        {"ShowCurrenciesItem", [&] { root.ShowCurrenciesItem(true); }},
        {"ShowWarningPopup", [&] { root.ShowWarningPopup(gamedata::ShopPopupTypes::Diamonds); }},
        {"ShowDailyBonusPopup", [&] { root.ShowDailyBonusPopup(); }},
        {"HideLoadingPopup", [&] { root.HideLoadingPopup(); }},
        {"PauseExperienceBarAnimation", [&] { root.PauseExperienceBarAnimation(true); }},
        {"OpenPopup", [&] { transitions.OpenPopup("RankFeedbackPopup"); }},
        {"ClosePopupAndOpen", [&] { transitions.ClosePopupAndOpen("NoMoreDiamonds", "text", true); }},
        {"OpenBuyPopup", [&] { transitions.OpenBuyPopup("title", "description"); }},
        {"OnPageChanged", [&] { transitions.OnPageChanged("GaragePage", "StartPage"); }},
        {"InitializeBackground", [&] { transitions.InitializeBackground(object.GetTransform()); }},
    };
    // Started after both components were added, so anything logged during their setup is not
    // counted against the calls.
    engine::LogCapture log;
    for (const auto& [name, call] : silent) {
        call();
        // The debug build's notes of a face used while absent are for its developers; a player's log stays quiet.
        std::string lines;
        for (const engine::LogEntry& entry : log.Entries()) {
            if (entry.level != engine::LogLevel::Debug) {
                lines += " [" + entry.message + "]";
            }
        }
        EXPECT_EQ(lines, "") << name;
        // A call that marked a transition as begun would leave it marked, as there is nothing here
        // to finish it.
        EXPECT_FALSE(transitions.isInTransition) << name;
    }

    // Nothing was closed, so the close's continuation does not run.
    int closed = 0;
    transitions.ClosePopup([&] { ++closed; });
    // Checked without stepping a frame, and so is the log-in answer below.
    EXPECT_EQ(closed, 0);

    // A log-in is waited for: it fails at once, exactly once.
    std::vector<bool> answers;
    root.ShowFBLoginSequence([&](bool loggedIn) { answers.push_back(loggedIn); });
    // Comparing the whole list checks the number of answers and their value together: no answer,
    // two answers or a true one would all fail.
    EXPECT_EQ(answers, std::vector<bool>{false});
    root.ShowFBLoginSequence({});  // no callback: nothing to answer
}

}  // namespace
