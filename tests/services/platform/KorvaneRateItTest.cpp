/*
 * Plays launches and finished runs against the rating prompt and checks when it asks and what an
 * answer does. Launch replaces the component while the preference store stays, so the counters
 * have to survive through the store. A prompt becomes an alert of the desktop host; Answer presses
 * one of its buttons and steps the world so the choice is delivered, and "rate" then goes through
 * intent to the opener.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

#include "services/platform/DesktopOpener.h"
#include "services/platform/KorvaneRateIt.h"
#include "services/platform/intent.h"

#include "data/EncryptedPlayerPrefs.h"

#include "faces/Face.h"
#include "faces/IKorvaneRateIt.h"

#include "core/AlertViewBindings.h"
#include "core/DesktopHost.h"
#include "core/NativeDispatcher.h"

#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

// Launches of the game as the rate prompt sees them: the component made and destroyed on one enciphered
// store, the host's alert answered, and the store's page opened through "intent" with a launcher that only
// records.
class KorvaneRateItTest : public ::testing::Test {
protected:
    static constexpr const char* kRateUrl = "https://store.example.org/app?id=korvane";

    KorvaneRateItTest()
        : dir(TestFolder("korvane-rateit-")), store(std::make_unique<engine::Preferences>(dir / "prefs.json")) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        EncryptedPlayerPrefs::UseStore(store.get());
        world.GetTime().UseManualSource();
        world.CreateObject("intent").AddComponent<intent>(kRateUrl, "");
        DesktopOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            // The address is the last argument, after the name of the program to start.
            opened.push_back(arguments.back());
            return true;
        });
    }
    ~KorvaneRateItTest() override {
        DesktopOpener::SetLauncher({});
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    // rate must point to a live component or be null, because an earlier one is destroyed through
    // it.
    KorvaneRateIt& Launch() {
        if (rate != nullptr) {
            world.DestroyImmediate(rate->GetObject());
        }
        rate = &world.CreateObject("KorvaneRateIt").AddComponent<KorvaneRateIt>();
        return *rate;
    }

    DesktopHost& Host() { return world.Service<DesktopHost>(); }

    /// Presses the alert's button and lets the answer reach the game.
    void Answer(const std::string& button) {
        ASSERT_TRUE(Host().PressAlertButton(button));
        world.Step();
        world.Step();
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
    // Declared after store, so the world and its components are destroyed before the store is.
    engine::World world;
    KorvaneRateIt* rate = nullptr;
    std::vector<std::string> opened;
};

TEST_F(KorvaneRateItTest, PromptsComeAtTheirRunsAndAtMostFiveTimesAVersion) {
    // Launched twice, because runs in a version's first launch bring no prompt.
    Launch();
    Launch();
    std::vector<int> promptedAt;
    for (int run = 1; run <= 130; ++run) {
        rate->OnRunFinished();
        if (Host().OpenAlert() != nullptr) {
            promptedAt.push_back(run);
            Answer("later");
        }
    }
    // A prompt sets the threshold to its run plus 20, and the next comes when the count is past
    // that: 11 gives 31, so run 32 asks, and 95 leaves 115. Run 116 would be next, but five
    // prompts have been shown, so the runs up to 130 pass quietly.
    EXPECT_EQ(promptedAt, (std::vector<int>{11, 32, 53, 74, 95}));
    // The counters are kept under the version's keys.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rip_playsCounter_1.0", -1), 130);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rip_playsThreshold_1.0", -1), 115);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rip_shownCounter_1.0", -1), 5);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rip_showPopup_1.0", -1), 0);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rip_sessionCounter_1.0", -1), 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(KorvaneRateItTest, TheFirstLaunchOfAVersionNeverPromptsAndTheNextOneDoes) {
    Launch();
    for (int run = 1; run <= 11; ++run) {
        rate->OnRunFinished();
        EXPECT_EQ(Host().OpenAlert(), nullptr) << "run " << run;
    }
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rip_showPopup_1.0", -1), 0);
    Launch();
    // The first session's 11 runs were counted and read back although none of them prompted. Run
    // 12 is then past the first threshold, and 12 + 20 gives 32.
    EXPECT_EQ(rate->playsCounter, 11);
    rate->OnRunFinished();
    ASSERT_NE(Host().OpenAlert(), nullptr);
    EXPECT_EQ(rate->shownCounter, 1);
    EXPECT_EQ(rate->playsThreshold, 32);
}

TEST_F(KorvaneRateItTest, OnlyRateOpensTheStoresPage) {
    Launch();
    for (const std::string answer : {"later", "rate"}) {
        SCOPED_TRACE(answer);
        opened.clear();
        // Called directly, so no count or threshold has to be reached.
        rate->ShowPopup();
        const DesktopHost::Alert* alert = Host().OpenAlert();
        ASSERT_NE(alert, nullptr);
        // Without translations the keys stand for their texts.
        EXPECT_EQ(alert->title, "rate_descr");
        EXPECT_EQ(alert->message, "rate_invite google_store_name!");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"later", "rate"}));
        EXPECT_TRUE(opened.empty()) << "the store opened before the player answered";
        Answer(answer);
        EXPECT_EQ(opened, answer == "rate" ? std::vector<std::string>{kRateUrl} : std::vector<std::string>{});
        // The answer's callback went with the answer: a later "rate" from another alert opens nothing.
        NativeDispatcher::Instance()->dispatch("alertButtonClicked|rate");
        // Still 1 after "rate", not 2: the stray dispatch added nothing.
        EXPECT_EQ(opened.size(), answer == "rate" ? 1u : 0u);
    }
}

// The host shows one alert at a time: a prompt it refuses must not take the open alert's answer.
TEST_F(KorvaneRateItTest, APromptTheHostRefusesLeavesTheOpenAlertsAnswerAlone) {
    Launch();
    XOL::Velmora::AlertViewBindings::AlertBox("", "quit_confirm", "no", {"yes"}, 0);
    std::string heard;
    // This handler stands for the open alert's own callback on the same event. If the refused
    // prompt took the event over, "yes" would not arrive in heard.
    NativeDispatcher::Instance()->RegisterEvent("alertButtonClicked",
                                                [&heard](const NativeEvents::Argument& a) { heard = a.value_or(""); });
    rate->ShowPopup();
    EXPECT_EQ(Host().OpenAlert()->message, "quit_confirm");
    Answer("yes");
    EXPECT_EQ(heard, "yes");
    EXPECT_TRUE(opened.empty());
}

TEST_F(KorvaneRateItTest, TheResultsPageReachesThePromptThroughItsFace) {
    Launch();
    EXPECT_TRUE(faces::Face<faces::IKorvaneRateIt>::Registered());
    faces::Face<faces::IKorvaneRateIt>::Get().OnRunFinished();
    EXPECT_EQ(rate->playsCounter, 1);
    world.DestroyImmediate(rate->GetObject());
    // Cleared because the component it pointed to is gone.
    rate = nullptr;
    EXPECT_FALSE(faces::Face<faces::IKorvaneRateIt>::Registered());
    EXPECT_EQ(KorvaneRateIt::Instance(), nullptr);
}

// The function is static and needs neither store nor world, so this runs without the fixture. A
// space already there is not doubled, and empty text becomes a single space.
TEST(KorvaneRateItTextTest, OneSpaceEndsTheInvitation) {
    EXPECT_EQ(KorvaneRateIt::InsertSpaceCharAtTheEndOfStringIfMissing("Rate us on"), "Rate us on ");
    EXPECT_EQ(KorvaneRateIt::InsertSpaceCharAtTheEndOfStringIfMissing("Rate us on "), "Rate us on ");
    EXPECT_EQ(KorvaneRateIt::InsertSpaceCharAtTheEndOfStringIfMissing(""), " ");
}

}  // namespace
