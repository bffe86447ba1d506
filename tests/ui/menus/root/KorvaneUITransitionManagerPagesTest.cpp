#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"
#include "ui/race/UIRewardPage.h"

#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"

#include "data/KorvaneDailyBonusManager.h"

#include "engine/animation/Tweens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Preferences.h"

// The page tables of the transitions, row by row: which parts of the three bars, the home button, the page,
// the front popup and every screen get which animation, how many exits are counted and which panel sound
// plays. Each moving part notes the animations it is sent; the bar parts also carry real animations, so the
// count of running exits is the real one.
namespace {

using Type = UIEnterExitAnimations::AnimationType;
using Data = UIEnterExitAnimations::AnimationData;

const char* Name(Type type) {
    static constexpr std::array<const char*, 14> kNames = {
        "EnterNavBar", "ExitNavBar", "FadeIn", "FadeOut", "EnterPage", "ExitPage", "EnterPopup", "ExitPopup",
        "FadeInPopup", "FadeOutPopup", "EnterRewardNavBar", "ExitRewardNavBar", "NextPageStepEnter",
        "NextPageStepExit"};
    return kNames[static_cast<std::size_t>(type)];
}

// Notes each animation it is sent, in its group's list.
class AnimationSpy final : public engine::Component {
public:
    std::vector<std::string>* seen = nullptr;
    void StartEnterExitAnimation(UIEnterExitAnimations::AnimationType type) {
        if (seen != nullptr) {
            seen->push_back(Name(type));
        }
    }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"StartEnterExitAnimation", &AnimationSpy::StartEnterExitAnimation>>{};
};

std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
    return std::make_shared<engine::AudioClip>(name, std::vector<float>(44100, 0.1f));
}

class TransitionPagesTest : public uitest::UITestWorld {
protected:
    TransitionPagesTest() {
        engine::Preferences::Default().DeleteKey(KorvaneSoundsManager::kSoundsKey);
        UIEnterExitAnimations::ResetCounter();
        engine::Object& soundsObject = world.CreateObject("Sounds");
        soundsObject.SetTag("Sounds");
        soundsObject.SetActive(false);
        soundsObject.AddComponent<KorvaneSoundsManager>();
        sounds = &soundsObject.AddComponent<KorvaneInterfaceSounds>();
        sounds->panel_exit = Clip("panel_exit");
        sounds->panel_enter = Clip("panel_enter");
        soundsObject.SetActive(true);
        world.CreateObject("DailyBonus").AddComponent<KorvaneDailyBonusManager>();

        // The chrome under the screen root, as the game builds it: every part is under the UI manager's
        // object, so it also takes what is sent to every screen.
        root = &world.CreateObject("UIRoot", &manager->GetObject());
        Part("CurrencyBar/CoinsItem", "top");
        Part("TopLeftObjects/btHome", "home");
        world.CreateObject("LevelBar", root->Find("TopLeftObjects"));
        Part("ButtonsBar/btRankings", "bottom");
        Part("StartPage/AnchorTop", "start");
        engine::Object& offgame = world.CreateObject("OffgameBG", root);
        for (const char* border : {"BGup", "BgDown", "BgCentral"}) {
            world.CreateObject(border, &offgame);
        }
        Spy(world.CreateObject("EveryScreen", &manager->GetObject()), "all");
        root->AddComponent<UIRoot>();
        transitions = &root->AddComponent<KorvaneUITransitionManager>();

        // Pages and popups stand apart from the chrome: what they are sent is theirs alone.
        for (const char* page : {"InAppPage", "RankingsPage", "RewardPage", "GaragePage", "TrucksPage", "StartPage",
                                 "IngamePage"}) {
            Spy(MakePage(page).GetObject(), "page");
        }
        for (const char* popup : {"OptionsPopup", "WheelPopup", "CurrencyPopup", "FBFriendsPopup", "SaveMePopup"}) {
            Spy(MakePopup(popup, false).GetObject(), "popup");
        }
        world.Step(1.0 / 60.0);
    }

    ~TransitionPagesTest() override {
        UIEnterExitAnimations::ResetCounter();
        UIEnterExitAnimations::delayFactor = 0.0f;
        UIRewardPage::firstStep = true;
        UIRewardPage::alreadyEntered = false;
    }

    void Spy(engine::Object& object, const std::string& group) {
        object.AddComponent<AnimationSpy>().seen = &seen[group];
    }

    /// A bar part at that path under the root, with a slide out and in that the page change counts.
    engine::Object& Part(const std::string& path, const std::string& group) {
        engine::Object* parent = root;
        std::size_t from = 0;
        for (std::size_t slash = path.find('/'); ; slash = path.find('/', from)) {
            const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            engine::Object* next = parent->Find(name);
            parent = next != nullptr ? next : &world.CreateObject(name, parent);
            if (slash == std::string::npos) {
                break;
            }
            from = slash + 1;
        }
        auto& animations = parent->AddComponent<UIEnterExitAnimations>();
        animations.objectsToMove = {parent->GetHandle()};
        animations.animations = {Data{Type::ExitNavBar, -5.0f, 0.3f, "y", 0.0f, {}},
                                 Data{Type::EnterNavBar, 0.0f, 0.3f, "y", 0.0f, {}}};
        Spy(*parent, group);
        return *parent;
    }

    /// Every part shown, nothing moving, nothing noted, no sound playing.
    void Reset() {
        for (const char* path : {"CurrencyBar", "CurrencyBar/CoinsItem", "TopLeftObjects/btHome", "TopLeftObjects/LevelBar",
                                 "ButtonsBar", "StartPage"}) {
            root->Find(path)->SetActive(true);
        }
        world.Service<engine::Tweens>().StopAll();
        UIEnterExitAnimations::ResetCounter();
        manager->ClearPopups();
        for (engine::AudioSource* source : sounds->GetObject().GetComponents<engine::AudioSource>()) {
            source->Stop();
        }
        for (auto& [group, list] : seen) {
            list.clear();
        }
        manager->disableInputs = false;
    }

    /// The screen as it is when that page or popup is the one shown.
    void Show(const std::string& name) {
        if (name.find("Popup") != std::string::npos) {
            manager->GoToPage("GaragePage");
            manager->PushPopup(name, true);
        } else {
            manager->GoToPage(name == "InGamePage" ? "IngamePage" : name);
        }
        for (auto& [group, list] : seen) {
            list.clear();
        }
    }

    [[nodiscard]] std::string Seen(const std::string& group) {
        std::string out;
        for (const std::string& s : seen[group]) {
            out += (out.empty() ? "" : ",") + s;
        }
        return out;
    }

    [[nodiscard]] int Playing(const std::shared_ptr<const engine::AudioClip>& clip) const {
        int playing = 0;
        for (const engine::AudioSource* source : sounds->GetObject().GetComponents<engine::AudioSource>()) {
            playing += source->IsPlaying() && source->Clip() == clip ? 1 : 0;
        }
        return playing;
    }

    engine::Object* root = nullptr;
    KorvaneUITransitionManager* transitions = nullptr;
    KorvaneInterfaceSounds* sounds = nullptr;
    std::map<std::string, std::vector<std::string>> seen;
};

// What each group is sent. The chrome's groups (top, home, bottom, start) and "all" also take what is sent
// to every screen; the home button is also the fifth part of the top bar.
struct Row {
    const char* page;  // the page left (exits) or entered (entries)
    const char* other; // the page entered (exits) or left (entries)
    const char* top;
    const char* home;
    const char* bottom;
    const char* start;
    const char* page_;
    const char* popup;
    const char* all;
};

// What a part is sent to every screen and on its own; the order between the two depends on the row.
std::vector<std::string> Sorted(const std::string& s) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; !s.empty();) {
        const std::size_t comma = s.find(',', at);
        parts.push_back(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) {
            break;
        }
        at = comma + 1;
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

std::string WithAll(const char* all, const char* own) {
    std::string out = all;
    if (*own != '\0') {
        out += (out.empty() ? "" : ",") + std::string(own);
    }
    return out;
}

constexpr const char* X = "ExitNavBar";
constexpr const char* E = "EnterNavBar";

const Row kExitRows[] = {
    {"InAppPage", "InGamePage", X, X, X, "", "ExitPage", "", ""},
    {"InAppPage", "GaragePage", "", "", X, "", "ExitPage", "", ""},
    {"InAppPage", "CurrencyPopup", "", "", X, "", "ExitPage", "", ""},  // the bottom bar leaves once
    {"OptionsPopup", "StartPage", "", X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"OptionsPopup", "GaragePage", "", "", "", "", "", "ExitPage,FadeOutPopup", ""},
    {"OptionsPopup", "RewardPage", X, X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"RankingsPage", "StartPage", X, X, "", "", "ExitPage", "", ""},
    {"RankingsPage", "GaragePage", X, X, "", "", "ExitPage,FadeOut", "", ""},
    {"RewardPage", "GaragePage", "", X, "", "", "ExitPage", "", "ExitRewardNavBar"},
    {"RewardPage", "WheelPopup", "", "", "", "", "ExitPage", "", "ExitRewardNavBar"},
    {"WheelPopup", "GaragePage", "", "", "", "", "", "ExitPage,FadeOutPopup", ""},
    {"WheelPopup", "RewardPage", "", X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"WheelPopup", "TrucksPage", X, X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"CurrencyPopup", "StartPage", "", X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"CurrencyPopup", "SaveMePopup", X, X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"CurrencyPopup", "GaragePage", "", "", "", "", "", "ExitPage,FadeOutPopup", ""},
    {"GaragePage", "StartPage", "", X, X, "", "ExitPage", "", "FadeOut"},
    {"GaragePage", "RankingsPage", X, X, X, "", "ExitPage", "", "FadeOut"},
    {"GaragePage", "InGamePage", "", "", X, "", "ExitPage", "", "FadeOut"},
    {"GaragePage", "InGamePageDirectly", X, X, X, "", "ExitPage", "", "FadeOut"},
    {"GaragePage", "CurrencyPopup", "", "", X, "", "ExitPage", "", ""},  // once, by the rule for the shop
    {"TrucksPage", "StartPage", X, X, X, "", "FadeOut,ExitPage", "", ""},
    {"TrucksPage", "RankingsPage", "", "", X, "", "FadeOut,ExitPage", "", ""},
    {"TrucksPage", "OptionsPopup", "", "", X, "", "ExitPage", "", ""},
    {"TrucksPage", "WheelPopup", "", "", X, "", "FadeOut,ExitPage", "", ""},
    {"TrucksPage", "CurrencyPopup", "", "", X, "", "ExitPage", "", ""},
    {"StartPage", "GaragePage", "", "", "", X, "", "", ""},
    {"StartPage", "TrucksPage", "", "", "", X, "FadeOut", "", ""},
    {"StartPage", "InGamePageDirectly", X, X, "", X, "FadeOut", "", "FadeOut"},
    {"FBFriendsPopup", "StartPage", "", X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"FBFriendsPopup", "RankingsPage", X, X, "", "", "", "ExitPage,FadeOutPopup", ""},
    {"SomePage", "OtherPage", "", "", "", "", "", "", ""},
};

TEST_F(TransitionPagesTest, ExitTable) {
    for (const Row& row : kExitRows) {
        SCOPED_TRACE(std::string(row.page) + " -> " + row.other);
        Reset();
        Show(row.page);
        transitions->OnPageExiting(row.page, row.other);
        EXPECT_EQ(Sorted(Seen("top")), Sorted(WithAll(row.all, row.top))) << "top";
        EXPECT_EQ(Sorted(Seen("home")), Sorted(WithAll(row.all, row.home))) << "home";
        EXPECT_EQ(Sorted(Seen("bottom")), Sorted(WithAll(row.all, row.bottom))) << "bottom";
        EXPECT_EQ(Sorted(Seen("start")), Sorted(WithAll(row.all, row.start))) << "start";
        EXPECT_EQ(Seen("page"), row.page_) << "page";
        EXPECT_EQ(Seen("popup"), row.popup) << "popup";
        EXPECT_EQ(Seen("all"), row.all) << "all";
        // Each bar part that slid out is one running exit; nothing else here is counted.
        int exits = 0;
        for (const char* group : {"top", "home", "bottom", "start"}) {
            exits += static_cast<int>(std::count(seen[group].begin(), seen[group].end(), X));
        }
        EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, exits);
        EXPECT_EQ(UIEnterExitAnimations::ExitsRunning(), exits > 0);
        EXPECT_EQ(Playing(sounds->panel_exit), 1);
        EXPECT_EQ(Playing(sounds->panel_enter), 0);
        EXPECT_TRUE(manager->disableInputs);
        EXPECT_TRUE(transitions->ButtonsCantWork());
    }
}

// Leaving the trucks for the wheel while the missions must be refreshed moves the bottom bar out twice.
TEST_F(TransitionPagesTest, TheTrucksPageSendsTheBottomBarOutTwiceWhileMissionsAreForced) {
    Reset();
    Show("TrucksPage");
    KorvaneDailyBonusManager::Instance()->SetForceActiveMissionsUpdate(true);
    transitions->OnPageExiting("TrucksPage", "WheelPopup");
    KorvaneDailyBonusManager::Instance()->SetForceActiveMissionsUpdate(false);
    EXPECT_EQ(Seen("bottom"), "ExitNavBar,ExitNavBar");
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 2);
}

const Row kEnterRows[] = {
    {"InAppPage", "RewardPage", "", E, E, "", "FadeOut,EnterPage", "", ""},
    {"InAppPage", "InGamePage", E, E, E, "", "FadeOut,EnterPage", "", ""},
    {"OptionsPopup", "StartPage", "", E, "", "", "", "EnterPage,FadeInPopup", ""},
    {"OptionsPopup", "RewardPage", E, E, "", "", "", "EnterPage,FadeInPopup", ""},
    {"OptionsPopup", "GaragePage", "", "", "", "", "", "EnterPage,FadeInPopup", ""},
    // The currency bar is hidden first, so only the home button of the top bar comes in.
    {"RankingsPage", "GaragePage", "", E, "", "", "FadeIn,EnterPage", "", ""},
    {"RankingsPage", "StartPage", "", E, "", "", "EnterPage", "", ""},
    {"WheelPopup", "RewardPage", "", E, "", "", "", "EnterPage,FadeInPopup", ""},
    {"WheelPopup", "InAppPage", E, E, "", "", "", "EnterPage,FadeInPopup", ""},
    {"CurrencyPopup", "SaveMePopup", E, E, "", "", "", "EnterPage,FadeInPopup", ""},
    {"GaragePage", "StartPage", "", E, E, "", "EnterPage", "", "FadeIn"},
    {"GaragePage", "CurrencyPopup", "", "", "EnterNavBar,EnterNavBar", "", "EnterPage", "", ""},  // twice
    {"GaragePage", "WheelPopup", "", "", E, "", "EnterPage", "", ""},
    {"GaragePage", "RankingsPage", E, E, E, "", "EnterPage", "", "FadeIn"},
    {"TrucksPage", "RewardPage", "", E, "", "", "FadeIn,FadeIn,EnterPage", "", ""},
    {"TrucksPage", "OptionsPopup", "", "", "", "", "EnterPage", "", ""},
    {"InGamePage", "GaragePage", "", "", "", "", "EnterPage", "", ""},
    {"FBFriendsPopup", "StartPage", "", E, "", "", "", "EnterPage,FadeInPopup", ""},
    {"FBFriendsPopup", "CurrencyPopup", "", "", "", "", "", "EnterPage,FadeInPopup", ""},
    {"SomePage", "OtherPage", "", "", "", "", "", "", ""},
    {"SaveMePopup", "CurrencyPopup", "", "", "", "", "", "", ""},  // last: its hidden chrome is checked after
};

TEST_F(TransitionPagesTest, EntryTable) {
    for (const Row& row : kEnterRows) {
        SCOPED_TRACE(std::string(row.page) + " <- " + row.other);
        Reset();
        Show(row.page);
        transitions->isInTransition = true;
        manager->disableInputs = true;
        transitions->OnPageChanged(row.page, row.other);
        EXPECT_EQ(Sorted(Seen("top")), Sorted(WithAll(row.all, row.top))) << "top";
        EXPECT_EQ(Sorted(Seen("home")), Sorted(WithAll(row.all, row.home))) << "home";
        EXPECT_EQ(Sorted(Seen("bottom")), Sorted(WithAll(row.all, row.bottom))) << "bottom";
        EXPECT_EQ(Sorted(Seen("start")), Sorted(WithAll(row.all, row.start))) << "start";
        EXPECT_EQ(Seen("page"), row.page_) << "page";
        EXPECT_EQ(Seen("popup"), row.popup) << "popup";
        EXPECT_EQ(Seen("all"), row.all) << "all";
        EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 0) << "entries are not counted";
        EXPECT_EQ(Playing(sounds->panel_enter), 1);
        EXPECT_EQ(Playing(sounds->panel_exit), 0);
        EXPECT_FALSE(manager->disableInputs);
        EXPECT_FALSE(transitions->ButtonsCantWork());
    }
    // The continue offer over the shop hides the whole chrome.
    EXPECT_FALSE(root->Find("TopLeftObjects/btHome")->ActiveSelf());
    EXPECT_FALSE(root->Find("CurrencyBar")->ActiveSelf());
}

// The results page's first entry after a run shows the reward bar's buttons and marks the page entered;
// any later entry is its second step.
TEST_F(TransitionPagesTest, TheResultsEnterTheirFirstStepOnceAndTheSecondStepAfter) {
    UIRewardPage::firstStep = true;
    UIRewardPage::alreadyEntered = false;
    Reset();
    Show("RewardPage");
    transitions->OnPageChanged("RewardPage", "InGamePage");
    EXPECT_TRUE(UIRewardPage::alreadyEntered);
    EXPECT_EQ(Seen("all"), "FadeIn,EnterRewardNavBar");
    EXPECT_EQ(Seen("page"), "EnterPage");
    EXPECT_EQ(Seen("top"), "EnterNavBar,FadeIn,EnterRewardNavBar");

    Reset();
    Show("RewardPage");
    transitions->OnPageChanged("RewardPage", "WheelPopup");
    EXPECT_EQ(Seen("all"), "");
    EXPECT_EQ(Seen("page"), "NextPageStepEnter");
    // Back from the wheel: the currency bar and the level bar, no home button.
    EXPECT_TRUE(root->Find("CurrencyBar")->ActiveSelf());
    EXPECT_FALSE(root->Find("TopLeftObjects/btHome")->ActiveSelf());
    EXPECT_TRUE(root->Find("TopLeftObjects/LevelBar")->ActiveSelf());
    EXPECT_FALSE(root->Find("OffgameBG/BgDown")->ActiveSelf());
}

// The start page's first appearance starts everything 0.7 s early: its own bars at once, the top bar 1.5 s
// later than its own delays (so 0.8 s), with the panel sound; later entries hide the logo. The delay factor
// is back to 0 after each entry, so a later start takes the animation's own delay.
TEST_F(TransitionPagesTest, TheStartPagesEntryStartsEarlyAndLeavesTheDelayFactorAtZero) {
    Reset();
    Show("StartPage");
    engine::Object& logo = world.CreateObject("krv_logo_main", &world.CreateObject("Logo", root->Find("StartPage")));
    logo.SetActive(false);
    engine::Object& coins = *root->Find("CurrencyBar/CoinsItem");
    coins.GetTransform().SetLocalPosition({0.0f, -5.0f, 0.0f});
    transitions->OnPageChanged("StartPage", "init");
    EXPECT_EQ(UIEnterExitAnimations::delayFactor, 0.0f);
    EXPECT_TRUE(logo.ActiveSelf());
    EXPECT_FALSE(root->Find("TopLeftObjects/btHome")->ActiveSelf());
    EXPECT_EQ(Seen("start"), "EnterPage,EnterNavBar") << "its own parts come in at once";
    EXPECT_EQ(Seen("page"), "FadeIn");
    EXPECT_EQ(Playing(sounds->panel_enter), 1);

    // The top bar: 0.3 s slide after 1.5 - 0.7 s.
    for (int i = 0; i < 45; ++i) {  // 0.75 s
        world.Step(1.0 / 60.0);
    }
    EXPECT_FLOAT_EQ(coins.GetTransform().LocalPosition().y, -5.0f) << "not started yet";
    EXPECT_EQ(Playing(sounds->panel_enter), 1) << "the delayed panel sound not yet either";
    for (int i = 0; i < 6; ++i) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_GT(coins.GetTransform().LocalPosition().y, -5.0f);
    EXPECT_EQ(Playing(sounds->panel_enter), 2);

    Reset();
    Show("StartPage");
    logo.SetActive(true);
    transitions->OnPageChanged("StartPage", "GaragePage");
    EXPECT_FALSE(logo.ActiveSelf());
    EXPECT_EQ(UIEnterExitAnimations::delayFactor, 0.0f);
    EXPECT_TRUE(world.Service<engine::Tweens>().IsTweening(*root->Find("StartPage/AnchorTop")));
}

}  // namespace
