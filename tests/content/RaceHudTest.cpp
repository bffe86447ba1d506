/*
 * Runs the whole game headless and checks the in-race page, its flyers and floating labels, the
 * pause popup and the missions shown on both. Most tests reach a running race with Racing(), act
 * through touches, keys or direct calls on the page and the IUIRoot face, step frames, then read
 * texts, active flags and drawn rectangles back. The drawing checks rest on the render device's
 * last frame, so at least one frame has to run between a change and its measurement. Three plain
 * tests need no race: two call static functions of the page and one builds a small world of its
 * own. The pause counters are shared at namespace scope and are zeroed for each fixture.
 */
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/gameplay/UISharedData.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "tests/content/ForceSpecialVehicle.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/AdaptText.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIFlyer.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIManagerFace.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/race/UIIngamePage.h"
#include "ui/race/UIPausePopup.h"
#include "ui/race/UIIngameMissionsAnimation.h"
#include "ui/race/UIMissionsPanel.h"

#include "core/LevelRootBase.h"
#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "data/DriverMission.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneFBLoginPopupManager.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/text/Font.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

// The in-race display and its pause in the game's own scenes, headless: the first run starts by itself
// after start-up and is driven by the autopilot's car.
namespace {

using States = KorvaneGameplay::GameplayStates;

// Kept outside the listener so that a test can read the counts without holding the component,
// which belongs to the world it was added to.
int pauses = 0;
int resumes = 0;

// Counts the pause and resume messages that reach an object in the level, so a test can tell one
// delivery from two or from none.
class PauseListener : public engine::Component {
public:
    void OnPause() { ++pauses; }
    void OnResume() { ++resumes; }
    // Ties each message name to the method that answers it. The strings have to match the names
    // sent, since the method names alone connect nothing here.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPause", &PauseListener::OnPause>,
                                                      engine::Answer<"OnResume", &PauseListener::OnResume>>{};
};

// Adds drawing measurements to the scene fixture: rectangles are taken from what the UI camera
// really drew, not from the layout's own figures, so hidden or undrawn parts measure as empty.
class RaceHudTest : public GameScenesFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so zeroing here keeps the counts of
    // one test out of the next, although the variables outlive both.
    RaceHudTest() : GameScenesFixture("korvane-race-hud-") {
        pauses = 0;
        resumes = 0;
    }
    /// The screen rectangle around everything the UI camera drew under objects passing the test.
    template <typename Under>
    [[nodiscard]] engine::Rect DrawnRectWhere(Under under) const {
        // The bounds start inside out, so the first matching item sets all four edges. If nothing
        // matches they stay inverted, which is how the return line recognises an empty result.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& camera : world->Service<engine::RenderDevice>().LastFrame()) {
            // Other cameras draw in the same frame; their items would stretch the rectangle with
            // things that are not part of the interface.
            if (camera.CameraName() != UICameraName()) {
                continue;
            }
            for (const auto& item : camera.items) {
                // Climbs from the drawn object to the root, so an item counts when it or one of
                // its ancestors passes the test. The break ends the climb at the nearest match, as
                // a further one would add the same rectangle again.
                for (const engine::Object* o = item.object.Get(); o != nullptr; o = o->Parent()) {
                    if (under(*o)) {
                        x0 = std::min(x0, item.screenRect.x);
                        y0 = std::min(y0, item.screenRect.y);
                        x1 = std::max(x1, item.screenRect.x + item.screenRect.width);
                        y1 = std::max(y1, item.screenRect.y + item.screenRect.height);
                        break;
                    }
                }
            }
        }
        // With no match x1 is -1e9 and x0 is 1e9, giving a rectangle of zero width. Callers check
        // for a width above zero before they compare positions, otherwise an undrawn part would
        // pass as lying on screen and overlapping nothing.
        return x1 < x0 ? engine::Rect{} : engine::Rect{x0, y0, x1 - x0, y1 - y0};
    }
    /// What is drawn for an object: its own renderers and those of its texts and panels (which draw through
    /// objects of their own).
    [[nodiscard]] engine::Rect DrawnRect(const engine::Object& ancestor) const {
        // Collects the object itself and the separate objects its text fields and nine-slice
        // panels draw through. Without those, a part made only of text would measure as empty.
        std::vector<const engine::Object*> roots = {&ancestor};
        for (const UITextField* field : ancestor.GetComponentsInChildren<UITextField>(false)) {
            roots.push_back(field->TextObject());
        }
        for (const UINineSlice* slice : ancestor.GetComponentsInChildren<UINineSlice>(false)) {
            roots.push_back(slice->SlicesParent());
        }
        return DrawnRectWhere([&roots](const engine::Object& o) {
            return std::find(roots.begin(), roots.end(), &o) != roots.end();
        });
    }
    /// What the playing run flyers draw.
    [[nodiscard]] engine::Rect FlyerRect() const {
        // A zero width stands for "nothing gathered yet". The first drawn flyer is taken as it is,
        // because joining it with the empty rectangle would pull the result to the corner at 0, 0.
        // Later ones widen it: x 100 to 200 joined with x 150 to 300 gives x 100 and width 200.
        engine::Rect all{};
        for (const UIFlyer* flyer : UIManager::Get()->GetObject().GetComponentsInChildren<UIFlyer>(false)) {
            const engine::Rect r = DrawnRect(flyer->GetObject());
            if (r.width > 0.0f) {
                all = all.width > 0.0f ? engine::Rect{std::min(all.x, r.x), std::min(all.y, r.y),
                                                      std::max(all.x + all.width, r.x + r.width) - std::min(all.x, r.x),
                                                      std::max(all.y + all.height, r.y + r.height) - std::min(all.y, r.y)}
                                       : r;
            }
        }
        return all;
    }
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one from x
    // 0 to 10 and one starting at x 10 fail on 10 < 10. A part of zero width can still overlap
    // another if it lies within it.
    [[nodiscard]] static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

// Pins the format at its edges: one digit is padded to two, a negative time reads as zero, and 60
// or 125 seconds stay seconds and do not turn into minutes.
TEST(UIIngamePageTimeText, WholeSecondsWithTheSecondsMarkNeverWrappedAtAMinute) {
    const std::vector<std::pair<int, std::string>> cases = {
        {64, "64''"}, {4, "04''"}, {0, "00''"}, {-3, "00''"}, {125, "125''"}, {60, "60''"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(UIIngamePage::TimeText(seconds), text) << seconds;
    }
}

TEST(UIIngamePageComboBar, TheShareOfTheSlipstreamLeftAndNoDivisionByAZeroDuration) {
    struct Case {
        bool inDraft;
        float timer, duration, share;
    };
    const std::vector<Case> cases = {
        {true, -1.0f, 1.2f, 1.0f},  // riding with no end timer yet: full
        {false, 0.6f, 1.2f, 0.5f},  // half the slipstream left
        {false, 3.0f, 1.2f, 1.0f},  // clamped
        {false, -1.0f, 1.2f, 0.0f},
        {true, 0.6f, 0.0f, 1.0f},   // no duration: no division, a full bar while riding
        {false, 0.6f, 0.0f, 0.0f},
        {false, 0.6f, -2.0f, 0.0f},
    };
    // The three inputs are printed with each failure because all rows run through the same line,
    // which would not show which case went wrong.
    for (const Case& c : cases) {
        const float share = UIIngamePage::ComboBarShare(c.inDraft, c.timer, c.duration);
        EXPECT_FLOAT_EQ(share, c.share) << c.inDraft << " " << c.timer << " " << c.duration;
    }
}

// Checks first that the texts and buttons are drawn, then that their values follow the run, and
// last that a coin count set from code reaches the screen with its thousands grouped.
TEST_F(RaceHudTest, TheHudShowsTimeDistanceAndCoinsUnderTheUICamera) {
    KorvaneGameplay& gameplay = Racing();
    Frames(30);
    for (const char* text : {"TextField_text", "MetersValue_text", "Coins_text"}) {
        EXPECT_TRUE(DrawnUnderUICamera(text)) << text;
    }
    for (const char* part : {"ButtonsBar/PauseButton", "Turbo/BonusTurbo1", "Turbo/BonusTurbo3", "ArrowLeftButton",
                             "ArrowRightButton"}) {
        ASSERT_NE(Page().Find(part), nullptr) << part;
        EXPECT_TRUE(DrawnUnder(*Page().Find(part))) << part;
    }

    // At least two digits followed by the two apostrophes of the seconds mark, and nothing else,
    // so a minutes form with a colon would fail.
    const std::regex timeText(R"(^\d{2,}''$)");
    const std::string first = TextOf("Time/TextField");
    EXPECT_TRUE(std::regex_match(first, timeText)) << first;
    // Starts below any distance, so that the first reading passes the comparison even when it is
    // zero.
    int lastDistance = -1;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        const std::string meters = TextOf("Status/MetersValue");
        std::string digits;
        // Keeps the digits only, since the text may carry grouping commas or a unit: "1,234 m"
        // would become 1234. The assertion after the loop guards std::stoi, which throws on an
        // empty string.
        for (char c : meters) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        ASSERT_FALSE(digits.empty()) << meters;
        const int distance = std::stoi(digits);
        // Equal readings are allowed because the texts refresh less often than frames are stepped.
        // Only a step backwards is an error, and the check after the loop makes sure that the
        // value moved at all.
        EXPECT_GE(distance, lastDistance) << "frame " << i;
        lastDistance = distance;
    }
    EXPECT_GT(lastDistance, 0);
    const std::string later = TextOf("Time/TextField");
    EXPECT_TRUE(std::regex_match(later, timeText)) << later;
    // std::stoi stops at the first character that is not a digit, so "64''" reads as 64. The 120
    // frames between the two readings are 2 s, enough for the whole seconds to drop.
    EXPECT_LT(std::stoi(later), std::stoi(first)) << first << " then " << later;

    // Nothing sets the seconds left from the screen: no cheat button or debug key is bound.
    EXPECT_EQ(Page().Find("CheatButton"), nullptr);

    // No frame is stepped between the setter and the reading, so the text has to change within the
    // call itself and not at the next periodic refresh.
    gameplay.SetCoinsCollected(12345);
    EXPECT_EQ(TextOf("Status/Coins"), faces::Face<faces::IUIRoot>::Get().FormatTextNumber(12345));
    EXPECT_EQ(TextOf("Status/Coins"), "12,345");
}

// Walks the time down through the threshold and up again, since the bar's colour at five whole
// seconds depends on what it was before. The order of the showFor calls is therefore part of the
// test.
TEST_F(RaceHudTest, MoreThanAMinuteShowsEverySecondAndTheBarTurnsRedOnlyUnderFive) {
    KorvaneGameplay& gameplay = Racing();
    const auto* page = Page().GetComponent<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    // The seconds as the page reads them, after the countdown's own step of the frame.
    const auto showFor = [&](float seconds) {
        // Sets the time anew before each of 12 frames, so the countdown cannot carry it away while
        // the page's periodic refresh comes round. With 64.3 asked for, about 64.317 is set, the
        // frame takes off 1/60 and the page reads 64.3.
        for (int i = 0; i < 12; ++i) {
            gameplay.SetGameplayTime(seconds + 1.0f / 60.0f);
            Frames(1);
        }
    };
    showFor(64.3f);
    EXPECT_EQ(TextOf("Time/TextField"), "64''");
    EXPECT_FALSE(page->TimeBarRed());
    showFor(6.0f);
    EXPECT_FALSE(page->TimeBarRed());
    // 4.9 is four whole seconds, the first value here under five. The bar turns red and the text
    // drops the fraction to "04''".
    showFor(4.9f);
    EXPECT_TRUE(page->TimeBarRed());
    EXPECT_EQ(TextOf("Time/TextField"), "04''");
    // 5.5 counts as five whole seconds, which neither sets nor clears the red. Coming from 4.9 it
    // stays red; only the 6.0 that follows clears it.
    showFor(5.5f);
    EXPECT_TRUE(page->TimeBarRed()) << "exactly five leaves the bar as it was";
    showFor(6.0f);
    EXPECT_FALSE(page->TimeBarRed());
}

// Goes through the real input path: a touch at the button's place on the screen opens the popup
// and stops the race, and the Escape key undoes both. The state is read from the popup stack, the
// master, the time scale, the gameplay state and the listener, so that they cannot drift apart
// unnoticed.
TEST_F(RaceHudTest, ATapAtThePauseButtonPausesAndEscapeResumes) {
    KorvaneGameplay& gameplay = Racing();
    engine::Object* level = LevelRootBase::Find(*world);
    ASSERT_NE(level, nullptr);
    // Placed under the level root, so that the listener hears what objects belonging to the race
    // are told. It has to exist before the pause, or the message would pass it by.
    world->CreateObject("PauseListener", level).AddComponent<PauseListener>();
    Frames(30);
    engine::Object* pause = Page().Find("ButtonsBar/PauseButton");
    ASSERT_NE(pause, nullptr);

    const engine::Camera* camera = UIManager::Get()->UICamera();
    // Touches are given in screen coordinates while the button has a position in the UI's world,
    // so the UI camera has to project it first.
    const engine::Vector3 p = camera->WorldToScreenPoint(pause->GetTransform().Position());
    // Press and release lie in different frames, so that the button sees the press before the
    // release that completes the tap.
    world->GetInput().TouchDown(0, {p.x, p.y});
    Frames(1);
    world->GetInput().TouchUp(0, {p.x, p.y});
    Frames(1);  // the release
    Frames(1);  // the next frame
    UIManager& manager = *UIManager::Get();
    ASSERT_NE(manager.FrontPopup(), nullptr);
    EXPECT_EQ(manager.FrontPopup()->GetObject().Name(), "PausePopup");
    EXPECT_TRUE(Master().IsPaused());
    EXPECT_FLOAT_EQ(world->GetTime().TimeScale(), 0.0f);
    EXPECT_EQ(gameplay.GameState(), States::Paused);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(Page().Find("ButtonsBar/ResumeButton")->ActiveSelf());
    // Restart, resume and quit stand in one row under the mission panel; help is hidden.
    const engine::Object& popup = manager.FrontPopup()->GetObject();
    // Help is included although it is hidden: it keeps the height of the row, so only its active
    // flag sets it apart from the other three.
    for (const char* button : {"content/ResumeButton", "content/ReplayButton", "content/CloseButton", "content/HelpButton"}) {
        SCOPED_TRACE(button);
        EXPECT_FLOAT_EQ(popup.Find(button)->GetTransform().LocalPosition().y, UIPausePopup::kButtonsHeight);
    }
    EXPECT_FALSE(popup.Find("content/HelpButton")->ActiveSelf());

    const faces::IPlayerKinematics& car = gameplay.PlayerKinematics();
    // Both the simulated distance and its text are kept. After 60 paused frames the first shows
    // that the car stood still, the second that the display did not run on by itself.
    const float distance = car.Distance();
    const std::string meters = TextOf("Status/MetersValue");
    Frames(60);
    EXPECT_FLOAT_EQ(car.Distance(), distance);
    EXPECT_EQ(TextOf("Status/MetersValue"), meters);

    // The key is let go in a later frame, so the press is seen once and no held key is left to act
    // on the frames that follow.
    world->GetInput().SetKey(engine::KeyCode::Escape, true);
    Frames(1);
    world->GetInput().SetKey(engine::KeyCode::Escape, false);
    Frames(1);
    EXPECT_FALSE(manager.IsPopupInStack("PausePopup"));
    EXPECT_FALSE(Master().IsPaused());
    EXPECT_EQ(resumes, 1);
    // Checked again after the resume: the Escape that closed the popup must not have opened and
    // paused anew.
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(gameplay.GameState(), States::Racing);
    EXPECT_TRUE(Page().Find("ButtonsBar/PauseButton")->ActiveSelf());
    Frames(30);
    EXPECT_GT(gameplay.PlayerKinematics().Distance(), distance) << "the car moves on";
    // The same key can ask an application to quit, so a press used up by the popup must leave no
    // quit request behind.
    EXPECT_FALSE(engine::Application::QuitRequested());
}

// In a portrait window the top strip keeps its parts apart and on screen, and the pause popup's buttons fit.
TEST_F(RaceHudTest, APortraitWindowKeepsTheTopStripApartAndThePausePopupOnScreen) {
    world->Service<engine::RenderDevice>().SetScreenSize(600, 900);
    Racing();
    Frames(30);
    const engine::Rect screen{0.0f, 0.0f, 600.0f, 900.0f};
    // Half a pixel of slack on each side takes up rounding in the projection: a left edge at -0.4
    // or a right edge at 600.4 still counts as inside the 600 wide window.
    const auto inside = [&screen](const engine::Rect& r) {
        return r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.x + r.width <= screen.width + 0.5f &&
               r.y + r.height <= screen.height + 0.5f;
    };
    const char* parts[] = {"Status", "Time", "ProgressBar", "Turbo", "ButtonsBar"};
    std::vector<engine::Rect> rects;
    for (const char* part : parts) {
        // Measured from the drawn items, so texts and panels that reach beyond the part's own
        // object count too. The width check keeps an undrawn part from passing.
        const engine::Rect r = DrawnRect(*Page().Find(part));
        ASSERT_GT(r.width, 0.0f) << part;
        EXPECT_TRUE(inside(r)) << part << " at x " << r.x << " to " << r.x + r.width;
        rects.push_back(r);
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Starting at i + 1 compares each pair once and no part with itself; five parts make ten
        // pairs.
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << parts[i] << " and " << parts[j];
        }
    }

    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(40);  // slid in
    engine::Object* popup = world->Find("PausePopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(UIManager::Get()->IsPopupInStack("PausePopup"));
    for (const char* button : {"content/ResumeButton", "content/ReplayButton", "content/CloseButton", "content/panel"}) {
        const engine::Rect r = DrawnRect(*popup->Find(button));
        ASSERT_GT(r.width, 0.0f) << button;
        EXPECT_TRUE(inside(r)) << button << " at x " << r.x << " to " << r.x + r.width;
    }
}

// A run flyer caught by the pause stays behind the pause popup.
TEST_F(RaceHudTest, ARunFlyerFrozenByThePauseIsDrawnUnderThePausePopup) {
    Racing();
    // Starts a flyer, and the ten frames after it let it get under way without finishing, so that
    // the pause finds it in mid-play.
    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
    Frames(10);
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(40);
    engine::Object* popup = world->Find("PausePopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(UIManager::Get()->IsPopupInStack("PausePopup"));
    // Holds the flyers and the objects their texts draw through. With the flyer objects alone,
    // letters drawn in front of the popup would go unseen.
    std::vector<const engine::Object*> flyers;
    for (const UIFlyer* flyer : UIManager::Get()->GetObject().GetComponentsInChildren<UIFlyer>(false)) {
        flyers.push_back(&flyer->GetObject());
        for (const UITextField* field : flyer->GetObject().GetComponentsInChildren<UITextField>(false)) {
            flyers.push_back(field->TextObject());
        }
    }
    ASSERT_FALSE(flyers.empty()) << "the checkpoint's flyer still plays";
    const engine::Object* panel = popup->Find("content/panel");
    ASSERT_NE(panel, nullptr);
    // Tells whether an object is one of the roots or lies below one. A null object gives false at
    // once, so a drawn item whose object is gone matches nothing.
    const auto under = [](const engine::Object* o, const std::vector<const engine::Object*>& roots) {
        for (; o != nullptr; o = o->Parent()) {
            if (std::find(roots.begin(), roots.end(), o) != roots.end()) {
                return true;
            }
        }
        return false;
    };
    // The panel's slices are drawn through an object of their own, so its parent joins the roots;
    // otherwise the background could be missed and firstPanel come out too late.
    std::vector<const engine::Object*> panelRoots = {panel};
    for (const UINineSlice* slice : panel->GetComponentsInChildren<UINineSlice>(false)) {
        panelRoots.push_back(slice->SlicesParent());
    }
    // Minus one means not found. Both are asserted to be at least zero before the comparison,
    // because a missing flyer at -1 would otherwise count as lying before the panel.
    int lastFlyer = -1;
    int firstPanel = -1;
    for (const auto& camera : world->Service<engine::RenderDevice>().LastFrame()) {
        if (camera.CameraName() != UICameraName()) {
            continue;
        }
        for (std::size_t i = 0; i < camera.items.size(); ++i) {
            const engine::Object* o = camera.items[i].object.Get();
            // The flyer's index is overwritten at each match and ends at the last one, while the
            // panel's is kept from the first. If the flyer ends at 40 and the panel starts at 41,
            // no flyer item can lie above the panel.
            if (under(o, flyers)) {
                lastFlyer = static_cast<int>(i);
            }
            if (firstPanel < 0 && under(o, panelRoots)) {
                firstPanel = static_cast<int>(i);
            }
        }
    }
    ASSERT_GE(lastFlyer, 0) << "the flyer is drawn";
    ASSERT_GE(firstPanel, 0) << "the popup's panel is drawn";
    EXPECT_LT(lastFlyer, firstPanel);
}

// Takes both ways out of the pause in turn: a restart that ends in a new race, then a quit to the
// start page. The popup found at the first pause is used again for the second, so the test also
// relies on it living through the restart.
TEST_F(RaceHudTest, QuitFromThePauseLeavesTheRunAndRestartRacesAgain) {
    Racing();
    engine::Object* pause = Page().Find("ButtonsBar/PauseButton");
    ASSERT_NE(pause, nullptr);
    TapAt(*pause);
    Frames(1);
    engine::Object* popup = world->Find("PausePopup");
    ASSERT_NE(popup, nullptr);
    TapAt(*popup->Find("content/ReplayButton"));
    // Eight seconds of frames give the restart time to tear down the old run and bring the new one
    // to racing. The gameplay instance is fetched only after that, so it is the one of the new
    // run.
    Frames(60 * 8);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "IngamePage");
    EXPECT_EQ(gameplay->GameState(), States::Racing);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("PausePopup"));
    EXPECT_FALSE(Master().IsPaused());

    KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance();
    ASSERT_NE(login, nullptr);
    // Cleared first, so that finding it set afterwards can only be the work of the quit and not a
    // leftover from start-up.
    login->justEnteredInGarage = false;
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(1);
    TapAt(*popup->Find("content/CloseButton"));
    Frames(2);
    EXPECT_TRUE(login->justEnteredInGarage) << "the quit tells the log-in prompts the garage was just entered";
    EXPECT_EQ(gameplay->GameState(), States::Offgame);
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "StartPage");
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("PausePopup"));
    EXPECT_FALSE(Master().IsPaused());
}

}  // namespace

namespace {

// A text that changed while the popup was away refits as the popup shows, before any frame draws it.
TEST_F(RaceHudTest, ThePausePopupRefitsItsTextsAsItShows) {
    Racing();
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(1);
    engine::Object* popup = world->Find("PausePopup");
    ASSERT_NE(popup, nullptr);
    engine::Object* title = popup->Find("content/Layout1/titleText");
    ASSERT_NE(title, nullptr);
    auto* field = title->GetComponent<UITextField>();
    ASSERT_NE(field, nullptr);
    // The size before the fitter is added is the reference for both checks; half of it is asked
    // for below, so a refit cannot be mistaken for the normal size.
    const std::int32_t normal = field->size;
    auto& fitter = title->AddComponent<AdaptText>();
    // The limit is eight characters. The title in place fits within it, while the one set later
    // has 28 and must be shrunk.
    fitter.CharCount = 8;
    fitter.WantedSize = normal / 2;
    auto* pause = popup->GetComponent<UIPausePopup>();
    // OnShow is called directly and no frame is stepped before the size is read, so a change can
    // come from this call alone.
    pause->OnShow(popup->GetComponent<UIPopup>());
    EXPECT_EQ(field->size, normal) << "a short title keeps its size";
    field->text = "Pause: the race stands still";
    pause->OnShow(popup->GetComponent<UIPopup>());
    EXPECT_EQ(field->size, normal / 2) << "refitted by the showing itself, before the frame's own refit";
}

// Compares the same mission in two places: the strip on the page while racing, and the popup's
// panel once paused. The expected texts are built from the mission object, so the test holds
// whichever mission the location offers.
TEST_F(RaceHudTest, TheLocationsMissionShowsOnTheHudAndInThePausePopupInThePlayersLanguage) {
    Racing();
    Frames(30);
    const KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    ASSERT_NE(missions, nullptr);
    const DriverMission* mission = missions->CurrentTierMission();
    ASSERT_NE(mission, nullptr);
    ASSERT_FALSE(mission->Done());
    EXPECT_TRUE(Page().Find("MissionStatus")->ActiveSelf());
    EXPECT_EQ(TextOf("MissionStatus/title"), mission->MissionPrefix());
    // The unit may be empty, and then neither it nor the space before it may appear: a goal of 500
    // gives "/500 m" with the unit "m" and "/500" without one.
    const std::string unit = mission->GoalUnitIngame();
    EXPECT_EQ(TextOf("MissionStatus/total"),
              "/" + std::to_string(mission->CheckCounter()) + (unit.empty() ? "" : " " + unit));

    // Paused, the counts stand still; the pause refreshed the display's texts.
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(1);
    EXPECT_EQ(TextOf("MissionStatus/partial"), std::to_string(UIIngamePage::ShownMissionProgress(*mission)));
    engine::Object* popup = world->Find("PausePopup");
    ASSERT_NE(popup, nullptr);
    const engine::Object& panel = *popup->Find("content/Layout1/MissionPanelPopup");
    // The translation, never a fixed text of one language.
    EXPECT_EQ(TextUnder(panel, "titleText"), KorvaneDataLoader::Instance()->GetLocaleString("run_goal"));
    // The lookup alone would agree with itself even if it returned a wrong text, so the expected
    // English wording is pinned as well.
    EXPECT_EQ(TextUnder(panel, "titleText"), "Run goal");
    EXPECT_EQ(TextUnder(panel, "descriptionText"), mission->Description());
    EXPECT_EQ(TextUnder(panel, "progressGroup/prefix"),
              "[ " + std::to_string(UIIngamePage::ShownMissionProgress(*mission)) + " / ");
    EXPECT_EQ(TextUnder(panel, "progressGroup/goal"), std::to_string(mission->CheckCounter()));
    EXPECT_EQ(TextUnder(panel, "progressGroup/postfix"), "]");
}

// Uses a bare world with no scenes, which is enough for the panel's list. The second call with the
// same type must add nothing, and the first step outside a race must empty the list so that the
// type can be announced again.
TEST(UIMissionsPanelAnnouncement, EachMissionTypeOncePerRunAndAgainAfterTheRun) {
    engine::World world;
    auto& panel = world.CreateObject("MissionsPanel").AddComponent<UIMissionsPanel>();
    using Type = UIMissionsPanel::MissionType;
    panel.ShowMissionsPanel(Type::CheckpointPassed);
    panel.ShowMissionsPanel(Type::CheckpointPassed);
    EXPECT_EQ(panel.MissionsCompletedList().size(), 1u);
    world.Step(1.0 / 60.0);  // no UI manager: no in-race page is active, the run's list ends
    EXPECT_TRUE(panel.MissionsCompletedList().empty());
}

}  // namespace

namespace {

// A police car destroyed has the race pay its bounty of 100 coins and the page show its label; the run counts
// the bounty apart so that its coins add up from their sources. The page's label pays nothing more.
TEST_F(RaceHudTest, ADestroyedPoliceCarPaysAHundredCoinsCountedApart) {
    KorvaneGameplay& gameplay = Racing();
    Frames(10);
    const KorvaneSpawnManager* spawner = gameplay.GetComponent<KorvaneSpawnManager>();
    ASSERT_NE(spawner, nullptr);
    // The baselines are taken after the first frames, so coins won or flyers started before this
    // point do not disturb the differences checked below.
    const std::int32_t coins = gameplay.CoinsCollected();
    const std::int32_t counted = spawner->RunCounters().policeCoins;
    auto* flyers = UIManager::Get()->GetObject().GetComponent<UIManagerFace>();
    ASSERT_NE(flyers, nullptr);
    const int playing = flyers->FlyersPlaying();
    // Two rounds show that the bounty adds up and is not paid once per run: 2 x 100 is 200. The
    // message to the page comes after the credit, and the exact total shows that it pays nothing
    // itself.
    for (int i = 0; i < 2; ++i) {  // as the police car does
        gameplay.CreditPoliceBounty();
        Page().SendMessage("OnPoliceDestroyed");
    }
    EXPECT_EQ(gameplay.CoinsCollected(), coins + 200);
    EXPECT_EQ(spawner->RunCounters().policeCoins, counted + 200);
    EXPECT_EQ(flyers->FlyersPlaying(), playing + 2);
    EXPECT_EQ(flyers->LastFlyerText(), KorvaneDataLoader::Instance()->LocaleText("police_destroyed"));
}

// Farther than one spacing from the next checkpoint, the bar's text still counts the whole way there: only
// its fill wraps at the spacing.
TEST_F(RaceHudTest, TheCheckpointTextCountsTheWholeDistanceToGoWhileTheFillWraps) {
    Racing();
    Frames(30);
    UISharedData* shared = UISharedData::Instance();
    ASSERT_NE(shared, nullptr);
    // The distance to go is the maximum less what was driven, so moving the maximum moves the
    // goal. Taking a spacing of 1000 with 400 to go and a maximum of 5000, the line below sets
    // 5000 - 400 + 1500 = 6100, which leaves 1500 to go.
    const std::int32_t spacing = shared->BaseCheckPointDistance();
    ASSERT_GT(spacing, 0);
    // One and a half spacings to go from where the car is now.
    shared->SetMaxCheckpointDistance(shared->MaxCheckpointDistance() - shared->CheckpointDistance() + spacing * 3 / 2);
    Frames(12);  // past the texts' 0.12 s refresh
    const std::int32_t toGo = shared->CheckpointDistance();
    // Within one spacing the whole and the wrapped distance are the same number, and the test
    // could not tell them apart.
    ASSERT_GT(toGo, spacing);
    // The text carries a leading minus and grouping commas: "-1,000" becomes "-1000" once the
    // commas are erased, and dropping the first character leaves 1000 for the number.
    std::string shown = TextOf("ProgressBar/pointer/CpDistance");
    ASSERT_TRUE(shown.starts_with("-")) << shown;
    shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
    // The shown figure is two thirds of the internal distance. With 1500 to go it is 1000, while a
    // wrapped distance at a spacing of 1000 would show 500 x 2 / 3 = 333, far outside the
    // tolerance of 30.
    const int value = std::stoi(shown.substr(1));
    // The car moves on between the refresh and this reading: allow the few metres of a refresh interval.
    EXPECT_NEAR(value, toGo * 2 / 3, 30) << "not the distance modulo the spacing (" << (toGo % spacing) * 2 / 3 << ")";
}

// Follows one checkpoint through its two announcements: the counter's flyer at once and the time
// gained after it, with a separate label on the page that must not cover either the strip or the
// flyer.
TEST_F(RaceHudTest, ACheckpointPlaysItsFlyerWithTheCounterThenTheTimeGained) {
    KorvaneGameplay& gameplay = Racing();
    Frames(10);
    auto* flyers = UIManager::Get()->GetObject().GetComponent<UIManagerFace>();
    ASSERT_NE(flyers, nullptr);
    const int playing = flyers->FlyersPlaying();  // "Go!" may still be on its way out
    auto* page = Page().GetComponent<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    const int labels = page->LabelsPlaying();
    // Read before the checkpoint is entered, because the label states the time left at the
    // crossing. The cast drops the fraction, so 37.8 is expected as 37.
    const int secondsLeft = static_cast<int>(gameplay.GameplayTime());
    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
    // The counter is read after the call and lowered by one: if it then stands at 2, the text is
    // "Checkpoint 1 reached!".
    const std::string expected = "Checkpoint " + std::to_string(gameplay.CheckpointCounter() - 1) + " reached!";
    EXPECT_EQ(flyers->LastFlyerText(), expected);
    EXPECT_EQ(flyers->FlyersPlaying(), playing + 1) << "the checkpoint's";
    ASSERT_EQ(page->LabelsPlaying(), labels + 1) << "and the page's label of the time saved";
    const engine::Object* saved = nullptr;
    // The label is a child of the page known only by the start of its name. Inactive children are
    // passed over, since a label put away may still be there under the same name.
    for (std::size_t i = 0; i < Page().ChildCount(); ++i) {
        if (Page().Child(i).Name().starts_with("timeSavedFlyer") && Page().Child(i).ActiveSelf()) {
            saved = &Page().Child(i);
        }
    }
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(TextUnder(*saved, "Text"), "Time saved: " + std::to_string(secondsLeft));
    Frames(40);  // grown in, resting
    EXPECT_TRUE(DrawnUnderUICamera("text_text")) << "the flyer is drawn";
    // The label reads on its own: clear of the seconds, the checkpoint bar and the checkpoint's flyer.
    const engine::Rect label = DrawnRect(*saved);
    ASSERT_GT(label.width, 0.0f);
    for (const char* part : {"Time", "ProgressBar"}) {
        const engine::Rect other = DrawnRect(*Page().Find(part));
        ASSERT_GT(other.width, 0.0f) << part;
        EXPECT_FALSE(Overlap(label, other)) << part;
    }
    const engine::Rect checkpoint = FlyerRect();
    ASSERT_GT(checkpoint.width, 0.0f);
    EXPECT_FALSE(Overlap(label, checkpoint)) << "the checkpoint's flyer";
    // Waits for the text to change rather than for a fixed time, but at most three seconds. If it
    // never changes, the loop ends and the comparison below reports the old text.
    for (int i = 0; i < 60 * 3 && flyers->LastFlyerText() == expected; ++i) {
        Frames(1);
    }
    // A stream prints a whole floating-point number without trailing zeros, as 20, where
    // std::to_string would give 20.000000 and never match the flyer.
    std::ostringstream seconds;
    seconds << gameplay.GameplayTimeForCheckpoint();
    EXPECT_EQ(flyers->LastFlyerText(), "Time extended " + seconds.str());
}

}  // namespace

namespace {

// Calls the page directly with the number of bolts held, so the words and the bolt pictures are
// tested without driving to any pickup.
TEST_F(RaceHudTest, TheFirstBoltSaysTwoMoreTheSecondOneMoreTheThirdNothing) {
    Racing();
    Frames(5);
    auto* flyers = UIManager::Get()->GetObject().GetComponent<UIManagerFace>();
    ASSERT_NE(flyers, nullptr);
    auto* page = Page().GetComponent<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    page->OnTurboBonusCollected(1);
    EXPECT_EQ(flyers->LastFlyerText(), "Two more!");
    page->OnTurboBonusCollected(2);
    EXPECT_EQ(flyers->LastFlyerText(), "One more!");
    // Counted just before the third call, with no frame between, so no flyer can end in the
    // meantime and hide a new one.
    const int playing = flyers->FlyersPlaying();
    page->OnTurboBonusCollected(3);
    EXPECT_EQ(flyers->FlyersPlaying(), playing) << "the third starts the turbo without a label";
    // After three calls all the bolts must be lit, the earlier ones included: each has its normal
    // picture on and its ghost off.
    for (int i = 1; i <= 3; ++i) {
        const std::string bolt = "Turbo/BonusTurbo" + std::to_string(i);
        EXPECT_TRUE(Page().Find((bolt + "/Normal").c_str())->ActiveSelf()) << i;
        EXPECT_FALSE(Page().Find((bolt + "/Ghost").c_str())->ActiveSelf()) << i;
    }
}

}  // namespace

namespace {

// What the tutorial drives on the page: the prompt and the full-screen button come and go together, each side's
// chevron answers for itself and side 0 means the full-screen button, and a chevron held down is let go.
TEST_F(RaceHudTest, TheTutorialsPromptChevronsAndFullScreenButtonFollowItsCalls) {
    Racing();
    Frames(2);
    auto* page = Page().GetComponent<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    // Reads the object's own active flag, not whether it is drawn. The path has to exist, as the
    // result of Find is used without a check.
    const auto shown = [this](const char* path) { return Page().Find(path)->ActiveSelf(); };
    EXPECT_FALSE(shown("TapToContinueText"));
    EXPECT_FALSE(shown("AllScreenButton"));
    EXPECT_FALSE(shown("TutorialText")) << "hidden outside the tutorial";
    EXPECT_EQ(TextOf("TapToContinueText"), KorvaneDataLoader::Instance()->GetLocaleString("popup_tutorial_tap"));

    page->ActivateTapToContinue(true);
    EXPECT_TRUE(shown("TapToContinueText"));
    EXPECT_TRUE(shown("AllScreenButton"));
    page->DectivateTapToContinue();
    EXPECT_FALSE(shown("TapToContinueText"));
    EXPECT_FALSE(shown("AllScreenButton"));

    struct Side {
        int side;
        const char* object;
    };
    // Each control is switched off and on in turn while the others are watched. For side 0 neither
    // chevron is the target, so both must stay visible.
    for (const Side& c : {Side{-1, "ArrowLeftButton"}, Side{1, "ArrowRightButton"}, Side{0, "AllScreenButton"}}) {
        page->ActivateArrows(false, c.side);
        EXPECT_FALSE(shown(c.object)) << c.side;
        for (const char* other : {"ArrowLeftButton", "ArrowRightButton"}) {
            // Compares the contents through std::string; two character pointers to equal text need
            // not be equal.
            if (std::string(other) != c.object) {
                EXPECT_TRUE(shown(other)) << c.side << " leaves " << other;
            }
        }
        page->ActivateArrows(true, c.side);
        EXPECT_EQ(shown(c.object), true) << c.side;
    }
    // The loop leaves the full-screen button switched on, so it is put away before the chevrons
    // are tried further.
    page->ActivateArrows(false, 0);

    page->ActivateArrowBlink(true, -1);
    EXPECT_TRUE(page->ArrowPulsing(-1));
    EXPECT_FALSE(page->ArrowPulsing(1));
    // Given side 1 although side -1 is the one pulsing: switching off ignores the side, so the
    // tutorial need not remember which chevron it started.
    page->ActivateArrowBlink(false, 1);
    EXPECT_FALSE(page->ArrowPulsing(-1)) << "false stops both";

    auto* left = Page().Find("ArrowLeftButton")->GetComponent<UIButton>();
    // Puts the button into the state of a finger resting on it, without any touch, so the only
    // thing that can release it is the call below.
    left->SetState(UIButton::StateType::Pressed);
    page->ForceLeftRightButtonsReleaseIfPressed();
    EXPECT_EQ(left->State(), UIButton::StateType::Normal);
}

}  // namespace

namespace {

// The pause popup's mission row: filled from the location's mission, three rows of which only the first shows,
// sliding in from the right on real time while the race stands paused, resting, then leaving to the left.
TEST_F(RaceHudTest, ThePausePopupsMissionRowSlidesInRestsAndLeavesWhileTheRaceStandsPaused) {
    // The checks are tied to the animation's timetable: wait, slide in, rest, slide out. The
    // frames are counted from the pause tap, so extra frames added anywhere before the last check
    // would shift all that follow.
    Racing();
    Frames(30);
    const DriverMission* mission = KorvaneSingleRunMissions::Instance()->CurrentTierMission();
    ASSERT_NE(mission, nullptr);
    ASSERT_FALSE(mission->Done());
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(1);
    engine::Object* rows = world->Find("PausePopup")->Find("content/Layout1/MissionRows");
    ASSERT_NE(rows, nullptr);
    auto* animation = rows->GetComponent<UIIngameMissionsAnimation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->RowsToShow(), 1);
    engine::Object* first = animation->Row(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(animation->Row(2), nullptr) << "the two copies are made";
    EXPECT_EQ(TextUnder(*first, "tfDescription"), mission->Description());
    const auto grouped = [](std::int32_t n) { return faces::Face<faces::IUIRoot>::Get().FormatTextNumber(n); };
    // Progress loses its fraction and both numbers are grouped: a counter of 1234.7 against a goal
    // of 5000 reads "1,234/5,000".
    EXPECT_EQ(TextUnder(*first, "tfValue"), grouped(static_cast<int>(mission->Counter())) + "/" +
                                                grouped(mission->CheckCounter()));
    EXPECT_TRUE(first->Find("tfValue")->ActiveSelf());
    EXPECT_FALSE(first->Find("icon_mission_completed")->ActiveSelf());
    EXPECT_EQ(TextUnder(*animation->Row(1), "tfDescription"), " ") << "the second row stays empty";

    // World position in the UI's units, where 0 is the middle of the screen and values beyond 10
    // on either side are taken as out of sight.
    const auto x = [](const engine::Object& row) { return row.GetTransform().Position().x; };
    EXPECT_GT(x(*first), 10.0f) << "off screen at the right";
    // The car in the race, not an absent one: a car that never moved would make "stood still" hold anyway.
    const faces::IPlayerKinematics& car = KorvaneGameplay::Instance()->PlayerKinematics();
    const float carDistance = car.Distance();
    ASSERT_GT(carDistance, 1.0f) << "the car drove before the pause";
    Frames(60);  // 1 s: 0.5 s of wait, then the 0.45 s slide in
    // The slide ends 0.95 s after the start, so at one second the row has just come to rest in the
    // middle.
    EXPECT_NEAR(x(*first), 0.0f, 0.01f);
    EXPECT_GT(x(*animation->Row(1)), 10.0f) << "a row with nothing to show stays off screen";
    Frames(60 * 2);  // resting
    EXPECT_NEAR(x(*first), 0.0f, 0.01f);
    // Two more seconds bring the total to about five. At three seconds the row was still resting,
    // so it has to leave within this stretch.
    Frames(60 * 2);
    EXPECT_LT(x(*first), -10.0f) << "gone to the left";
    EXPECT_FLOAT_EQ(car.Distance(), carDistance) << "the race stood still";
}

}  // namespace

namespace {

// The floating labels: a coins label credits at once and shows the coins gained where they were won, on
// screen, then goes when it has arrived; the combo label needs a combo and goes when told; leaving the page
// takes every label with it.
TEST_F(RaceHudTest, CoinsAndComboLabelsShowWhatWasWonOnScreenAndGoWithThePage) {
    // Checks the life of the labels by the page's own count, always against the number already
    // playing, as the run may have labels of its own when the test begins.
    KorvaneGameplay& gameplay = Racing();
    Frames(10);
    auto* page = Page().GetComponent<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    const engine::Object* car = world->FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    const int before = gameplay.CoinsCollected();
    // The page multiplies what it is given: 7 coins at a multiplier of 2 credit 14, and the label
    // shows 14 as well.
    const int gained = 7 * gameplay.MoneyMultiplier();
    const int playing = page->LabelsPlaying();
    // Far beside the road: the label is still kept on the screen.
    page->OnCoinsForCollision(car->GetTransform().Position() + engine::Vector3{400.0f, 0.0f, 20.0f}, 7, false);
    EXPECT_EQ(gameplay.CoinsCollected(), before + gained) << "credited at once";
    ASSERT_EQ(page->LabelsPlaying(), playing + 1);
    const engine::Object* label = nullptr;
    for (std::size_t i = 0; i < Page().ChildCount(); ++i) {
        if (Page().Child(i).Name().starts_with("coinsFlyer") && Page().Child(i).ActiveSelf()) {
            label = &Page().Child(i);
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(TextUnder(*label, "Text"), std::to_string(gained));
    const engine::Camera* ui = UIManager::Get()->UICamera();
    // An orthographic camera's size is half its height, so size times aspect is half the width. At
    // an aspect of 1.5 and a size of 2 that is 3, and the label may go no further out than 0.85 x
    // 3 = 2.55.
    const float w = ui->Aspect() * ui->OrthographicSize();
    EXPECT_NEAR(label->GetTransform().Position().x, 0.85f * w, 0.01f) << "clamped to 85 % of the half width";
    Frames(3);
    EXPECT_TRUE(DrawnUnder(*label));
    // Two seconds are more than the label needs to travel and vanish, which frees its copy for the
    // next coins.
    Frames(120);
    EXPECT_EQ(page->LabelsPlaying(), playing) << "arrived and gone";
    // The next coins are shown by the same copy, handed out again with its new number.
    const std::size_t children = Page().ChildCount();
    // The number of children is compared right after the call: an unchanged count means the
    // earlier copy was handed out again, and the new text shows that its old number did not stay
    // behind.
    page->OnCoinsForCollision(car->GetTransform().Position(), 3, false);
    EXPECT_EQ(Page().ChildCount(), children) << "no new copy";
    const engine::Object* again = nullptr;
    for (std::size_t i = 0; i < Page().ChildCount(); ++i) {
        if (Page().Child(i).Name().starts_with("coinsFlyer") && Page().Child(i).ActiveSelf()) {
            again = &Page().Child(i);
        }
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextUnder(*again, "Text"), std::to_string(3 * gameplay.MoneyMultiplier()));
    EXPECT_EQ(page->LabelsPlaying(), playing + 1);
    Frames(120);
    EXPECT_EQ(page->LabelsPlaying(), playing);

    // No combo, no combo label; with one, a label that goes when told.
    page->StartPlayerComboFlyier(1.0f);
    EXPECT_EQ(page->LabelsPlaying(), playing);
    UISharedData* shared = faces::Face<faces::IUIRoot>::Get().RootObject()->GetComponent<UISharedData>();
    ASSERT_NE(shared, nullptr);
    shared->IncreaseScoreMultiplier();
    EXPECT_EQ(TextOf("Status/Multiplier"), KorvaneDataLoader::Instance()->GetLocaleString("combo") + " x" +
                                               std::to_string(shared->ScoreDistanceMultiplier()));
    const int withCombo = page->LabelsPlaying();  // the combo's own coins label too
    page->StartPlayerComboFlyier(1.0f);
    EXPECT_EQ(page->LabelsPlaying(), withCombo + 1);
    page->DestroyPlayerComboFlyier();
    // The label leaves the count only once a frame has run after the call.
    Frames(1);
    EXPECT_EQ(page->LabelsPlaying(), withCombo);

    page->StartPlayerComboFlyier(-1.0f);
    // Makes sure that there is a label to take away; with none playing, the zero checked after
    // leaving the page would prove nothing.
    ASSERT_GT(page->LabelsPlaying(), 0);
    UIManager::Get()->GoToPage("StartPage");
    Frames(2);
    EXPECT_EQ(page->LabelsPlaying(), 0) << "the labels go with the page";
}

}  // namespace

namespace {

// The wrong-way sign follows the car onto and off a lane of oncoming traffic and is not shown in a special
// vehicle; a special vehicle that stops the countdown stands the time-stopped label by the seconds until the
// car is back.
TEST_F(RaceHudTest, TheWrongWaySignFollowsTheOncomingLanesAndTheTimeStoppedLabelTheSpecialVehicle) {
    KorvaneGameplay& gameplay = Racing();
    Frames(10);
    auto* page = Page().GetComponent<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    KorvaneEnvironment* environment = gameplay.EnvironmentManager();
    ASSERT_NE(environment, nullptr);
    const auto home = environment->currentEnvironment;
    // Puts the environment and the static flag back when the test's scope ends, even where a
    // failed ASSERT returns early. The flag is static, so it would otherwise stay set for later
    // tests in the same process. As a local it is destroyed before the fixture, while the
    // environment it refers to still exists.
    struct Restore {
        KorvaneEnvironment& environment;
        KorvaneEnvironment::Environments home;
        ~Restore() {
            environment.currentEnvironment = home;
            KorvaneGameplay::stopTimeDuringSpecialCars = false;
        }
    } restore{*environment, home};
    faces::IPlayerKinematics& car = gameplay.PlayerKinematics();
    EXPECT_FALSE(page->WrongWaySignShown());

    struct Case {
        KorvaneEnvironment::Environments where;
        int lane;
        bool sign;
    };
    using E = KorvaneEnvironment::Environments;
    // The lane number alone does not decide: lane 1 is oncoming in the USA but not in Asia, and
    // lane 4 in Asia but not in Europe. The expected sign changes at each case, so a sign that
    // failed to follow within one frame would be caught.
    for (const Case& c : {Case{E::USA, 0, true}, Case{E::USA, 2, false}, Case{E::USA, 1, true}, Case{E::Asia, 1, false},
                          Case{E::Asia, 4, true}, Case{E::Europe, 4, false}}) {
        environment->currentEnvironment = c.where;
        car.SetCurrentLane(c.lane);
        Frames(1);
        EXPECT_EQ(page->WrongWaySignShown(), c.sign) << static_cast<int>(c.where) << " lane " << c.lane;
    }
    environment->currentEnvironment = E::USA;
    car.SetCurrentLane(0);
    Frames(1);
    ASSERT_TRUE(page->WrongWaySignShown());
    const engine::Transform& sign = Page().Find("Status/ReverseMultiplier")->GetTransform();
    // Waits until the scale is exactly 1, for at most five seconds. If it never gets there, the
    // check below fails with the scale it stopped at.
    for (int i = 0; i < 60 * 5 && sign.LocalScale().x != 1.0f; ++i) {
        Frames(1);  // the car crosses the lanes on its way over
    }
    EXPECT_FLOAT_EQ(sign.LocalScale().x, 1.0f) << "it popped in and stands at its size";

    // Set before the vehicle is forced, so that the countdown is already meant to stop when the
    // change takes effect.
    KorvaneGameplay::stopTimeDuringSpecialCars = true;
    ASSERT_TRUE(content_test::ForceSpecialVehicle(*world->FindWithTag("Player"), TruckBehaviour::TrasformType::Bigfoot));
    // The change takes some frames, so the loop waits up to a second for it; the assertion after
    // it stops the test if the vehicle never became active.
    for (int i = 0; i < 60 && !gameplay.IsSpecialCarActive(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(gameplay.IsSpecialCarActive());
    Frames(2);
    EXPECT_FALSE(page->WrongWaySignShown()) << "a special vehicle drives where it likes";
    ASSERT_NE(page->TimeStoppedLabel(), nullptr);
    Frames(3);
    EXPECT_TRUE(DrawnUnder(*page->TimeStoppedLabel()));
    page->OnLaunchTimeStoppedFlyer();
    Frames(1);
    // Counts by the start of the name, whether active or not, so that even a hidden second copy
    // left by the extra launch would show.
    int labels = 0;
    for (std::size_t i = 0; i < Page().ChildCount(); ++i) {
        labels += Page().Child(i).Name().starts_with("timeStoppedFlyer") ? 1 : 0;
    }
    EXPECT_EQ(labels, 1) << "one label, however often it is launched";

    // Ends the special vehicle through the gameplay's own event. The label must then be gone
    // altogether, not just hidden, since the page gives back null.
    gameplay.OnChangeCarEvent({});
    Frames(2);
    EXPECT_FALSE(gameplay.IsSpecialCarActive());
    EXPECT_EQ(page->TimeStoppedLabel(), nullptr);
}

// A new day's mission carries the "New" badge in the pause popup's row the first time it slides in.
TEST_F(RaceHudTest, ANewDaysMissionWearsItsBadgeInThePauseRowOnce) {
    // Both flags are set before the first pause, standing in for the start of a new day. The test
    // then pauses twice: the first showing uses them up and the second must come without the
    // badge.
    Racing();
    Frames(10);
    KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
    ASSERT_NE(dailyBonus, nullptr);
    dailyBonus->SetNewsBadgdesActive(true);
    dailyBonus->SetForceActiveMissionsUpdate(true);
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(1);
    engine::Object* rows = world->Find("PausePopup")->Find("content/Layout1/MissionRows");
    ASSERT_NE(rows, nullptr);
    engine::Object* first = rows->GetComponent<UIIngameMissionsAnimation>()->Row(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Find("NewsBadge")->ActiveSelf());
    EXPECT_EQ(TextUnder(*first, "NewsBadge"), KorvaneDataLoader::Instance()->GetLocaleString("mission_new"));
    // The flags are cleared only once the row has been shown for a moment, so they are read after
    // these frames and not right after the tap.
    Frames(2);
    EXPECT_FALSE(dailyBonus->NewsBadgdesActive()) << "shown once";
    EXPECT_FALSE(dailyBonus->ForceActiveMissionsUpdate());

    world->GetInput().SetKey(engine::KeyCode::Escape, true);
    Frames(1);
    world->GetInput().SetKey(engine::KeyCode::Escape, false);
    Frames(2);
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Frames(1);
    // Uses the row found at the first pause, so it also relies on the popup keeping its rows and
    // refreshing them at each showing.
    EXPECT_FALSE(first->Find("NewsBadge")->ActiveSelf()) << "the next pause shows it without";
}

}  // namespace

namespace {

// What the race shows at its events (a checkpoint's flyers and label, coins labels at once, the combo and
// its flashing label, the bolts' words, the mission banner, the time-stopped label, numbers growing) is
// drawn with the glyphs made as the in-race page loaded: no glyph is made and the atlas keeps its size.
TEST_F(RaceHudTest, TheRacesEventsAreDrawnWithTheGlyphsMadeAsThePageLoaded) {
    // Takes the font atlas as it stands early in the race, sets off many events at once, runs five
    // seconds and compares. A text with a character or size not prepared beforehand would add a
    // glyph and change the revision.
    KorvaneGameplay& gameplay = Racing();
    Frames(10);
    auto* page = Page().GetComponent<UIIngamePage>();
    ASSERT_NE(page, nullptr);
    const std::shared_ptr<engine::Font> font = world->Service<engine::RenderDevice>().DefaultFont();
    ASSERT_NE(font, nullptr);
    // The revision catches a glyph added within the present atlas, which the width and height
    // alone would not show.
    const std::uint64_t revision = font->AtlasRevision();
    const int atlasWidth = font->AtlasWidth();
    const int atlasHeight = font->AtlasHeight();
    const engine::Object* car = world->FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    UISharedData* shared = faces::Face<faces::IUIRoot>::Get().RootObject()->GetComponent<UISharedData>();
    ASSERT_NE(shared, nullptr);

    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
    // Three different amounts, called with no frame between, so that several labels with different
    // digits are on their way together.
    for (int coins : {7, 150, 23}) {
        page->OnCoinsForCollision(car->GetTransform().Position(), coins, true);
    }
    for (int i = 0; i < 3; ++i) {
        shared->IncreaseScoreMultiplier();
    }
    page->StartPlayerComboFlyier(1.0f);
    page->OnTurboBonusCollected(1);
    page->OnTurboBonusCollected(2);
    page->StartMissionPassedAnimation();
    page->OnLaunchTimeStoppedFlyer();
    page->OnLiveNews(2);
    // Five seconds let the flyers that wait their turn, such as the time gained after a
    // checkpoint, be drawn as well before the atlas is compared.
    for (int i = 0; i < 60 * 5; ++i) {
        Frames(1);
    }
    EXPECT_GT(gameplay.PlayerKinematics().Distance(), 0.0f);
    EXPECT_EQ(font->AtlasRevision(), revision);
    EXPECT_EQ(font->AtlasWidth(), atlasWidth);
    EXPECT_EQ(font->AtlasHeight(), atlasHeight);
}

}  // namespace
