/*
 * Builds a screen root with hand-made children and checks what its methods do to those children,
 * the popup stack and the garage camera. ChromeStand's constructor sets up the loader, the
 * player's record, the UI manager and the root in that order, then steps one frame, so a test body
 * begins with a started root. Tests call the root directly and mostly look at the result in the
 * same frame, reaching objects by their path below the root. FormatTextNumber and SetupBackground
 * each run one body over a table of cases.
 */
#include <gtest/gtest.h>

#include "tests/support/TestNames.h"
#include "tests/support/data/SavedStateFixture.h"
#include "tests/support/faces/FaceComponent.h"

#include "ui/menus/root/UIButtonsBar.h"
#include "ui/menus/root/UIRoot.h"

#include "race/objects/BounceBehaviour.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"

#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <array>
#include <string>
#include <vector>

// The screen root's shared elements on a small stand: the root's object with the children the game's
// screens give it (the currency bar, the backdrop and its pieces, the reward bar), a UI manager, the
// configuration loader on a translations document of the test's choosing and the player's record.
namespace {

using Environments = KorvaneEnvironmentTypes::Environments;

// Notes the messages the currency bar is sent.
class BarRecorder final : public engine::Component {
public:
    std::vector<std::string> messages;
    void OnShowBar() { messages.emplace_back("OnShowBar"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnShowBar", &BarRecorder::OnShowBar>>{};
};

// All ten tip entries read "Tip", so an expectation on the tip's text holds whichever of them the
// reward bar takes. There is no num_separator entry, which leaves the root on its comma.
constexpr std::string_view kDefaultTranslations =
    "<translations version=\"1\"><language id=\"en\"><garage><![CDATA[Garage]]></garage>"
    "<spin><![CDATA[Spin]]></spin><btPlay><![CDATA[Play]]></btPlay><ranking><![CDATA[Ranking]]></ranking>"
    "<tips_tip1><![CDATA[Tip]]></tips_tip1><tips_tip2><![CDATA[Tip]]></tips_tip2>"
    "<tips_tip3><![CDATA[Tip]]></tips_tip3><tips_tip4><![CDATA[Tip]]></tips_tip4>"
    "<tips_tip5><![CDATA[Tip]]></tips_tip5><tips_tip6><![CDATA[Tip]]></tips_tip6>"
    "<tips_tip7><![CDATA[Tip]]></tips_tip7><tips_tip8><![CDATA[Tip]]></tips_tip8>"
    "<tips_tip9><![CDATA[Tip]]></tips_tip9><tips_tip10><![CDATA[Tip]]></tips_tip10>"
    "<tips_tip11><![CDATA[Tip]]></tips_tip11><tips_tip12><![CDATA[Tip]]></tips_tip12>"
    "</language></translations>";

class ChromeStand : public SavedStateFixture {
protected:
    explicit ChromeStand(std::string translations = std::string(kDefaultTranslations))
        : translationsText(std::move(translations)) {
        configText = GameData();
        engine::Object& loaderObject = world.CreateObject("DataLoader");
        // The loader's object is switched off while its three fields are filled, so the loader
        // wakes with the texts already in place. The player's record is loaded after that, once
        // the configuration is there.
        loaderObject.SetActive(false);
        auto& loader = loaderObject.AddComponent<KorvaneDataLoader>();
        loader.configuration = configText;
        loader.localization = translationsText;
        loader.version = "1";
        loaderObject.SetActive(true);
        PlayerPersistentData::Instance().Load();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& holder = world.CreateObject("UIManager");
        holder.SetActive(false);
        manager = &holder.AddComponent<UIManager>();
        manager->pixelsPerUnit = 100.0f;
        holder.SetActive(true);

        rootObject = &world.CreateObject("UIRoot");
        // The root hides its shared children on waking, so the object stays off until they and the
        // sprites exist.
        rootObject->SetActive(false);
        engine::Object& bar = Make("CurrencyBar");
        bar.SetActive(false);
        barRecorder = &bar.AddComponent<BarRecorder>();
        Field("CurrencyBar/CoinsItem/ValueTextField");
        Field("CurrencyBar/DiamondsItem/ValueTextField");
        engine::Object& bg = Make("OffgameBG/BgCentral/bg");
        bg.SetActive(false);
        // The pivots let the pieces meet at an edge: the centre's is its middle, the upper piece's
        // its bottom edge and the lower piece's its top edge, so placing the last two at the
        // centre's upper and lower edges leaves no gap.
        center = &Make("OffgameBG/BgCentral/bg/Center").AddComponent<engine::SpriteRenderer>(Sprite(8, 8, {0.5f, 0.5f}));
        up = &Make("OffgameBG/BgCentral/bg/Up").AddComponent<engine::SpriteRenderer>(Sprite(8, 4, {0.5f, 0.0f}));
        down = &Make("OffgameBG/BgCentral/bg/Down").AddComponent<engine::SpriteRenderer>(Sprite(8, 4, {0.5f, 1.0f}));
        Field("RewarBottomBar/BottomCenterAnchor/BestLabelTextField");
        Field("RewarBottomBar/BottomLeftAnchor/HallButton/text");
        Field("RewarBottomBar/BottomLeftAnchor/SpinWheelButton/text");
        Field("RewarBottomBar/BottomLeftAnchor/SpinWheelButton/Remaining/tfRemaining");
        Field("RewarBottomBar/BottomRightAnchor/PlayButton/TextField");
        Field("RewarBottomBar/BottomLeftAnchor/btRankings/tfLabel");
        root = &rootObject->AddComponent<UIRoot>();
        // The four looks differ by their heights, so a test sees which one a piece took.
        for (std::size_t i = 0; i < 4; ++i) {
            // Counts from one, so that no sprite has height zero: the centres are 8, 16, 24 and 32
            // pixels high, the upper pieces 2, 4, 6 and 8, the lower ones 3, 6, 9 and 12. The
            // pieces built above are 8, 4 and 4, a trio that no look repeats.
            const int n = static_cast<int>(i) + 1;
            root->backgroundCenterSprites[i] = Sprite(8, 8 * n, {0.5f, 0.5f});
            root->backgroundUpSprites[i] = Sprite(8, 2 * n, {0.5f, 0.0f});
            root->backgroundDownSprites[i] = Sprite(8, 3 * n, {0.5f, 1.0f});
        }
        rootObject->SetActive(true);
        world.Step(1.0 / 60.0);  // the root starts
    }

    /// A sprite of that many texture pixels at 4 pixels per unit.
    static engine::Sprite Sprite(int width, int height, engine::Vector2 pivot) {
        // Sizes are in pixels and the pivot in fractions of the sprite, so an 8 by 8 piece covers
        // 2 by 2 units.
        UICanvas canvas(width, height);
        return engine::Sprite::FromTexture(canvas.ToTexture("piece"), pivot, 4.0f, "piece");
    }
    // Walks the path from the root's object one name at a time, keeps the objects already there
    // and creates the others, so paths with a common beginning share their parents. Once
    // CurrencyBar exists, the path "CurrencyBar/CoinsItem/ValueTextField" adds CoinsItem and then
    // ValueTextField. Calling it again with the same path returns the same object.
    engine::Object& Make(const std::string& path) {
        engine::Object* at = rootObject;
        std::string rest = path;
        for (;;) {
            const std::size_t slash = rest.find('/');
            const std::string part = rest.substr(0, slash);
            engine::Object* next = at->Find(part);
            at = next != nullptr ? next : &world.CreateObject(part, at);
            if (slash == std::string::npos) {
                return *at;
            }
            rest = rest.substr(slash + 1);
        }
    }
    UITextField& Field(const std::string& path) { return Make(path).AddComponent<UITextField>(); }
    std::string TextAt(const std::string& path) const {
        const engine::Object* object = rootObject->Find(path);
        const UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
        return field != nullptr ? field->text : "<none>";
    }
    // Reads the object's own switch, not whether its parents are on, and counts a missing object
    // as off. An expected false therefore says something only for a path the stand has built.
    bool ActiveAt(const std::string& path) const {
        const engine::Object* object = rootObject->Find(path);
        return object != nullptr && object->ActiveSelf();
    }

    std::string translationsText;
    std::string configText;
    UIManager* manager = nullptr;
    engine::Object* rootObject = nullptr;
    UIRoot* root = nullptr;
    BarRecorder* barRecorder = nullptr;
    engine::SpriteRenderer* center = nullptr;
    engine::SpriteRenderer* up = nullptr;
    engine::SpriteRenderer* down = nullptr;
};

class UIRootChromeTest : public ChromeStand {};

TEST_F(UIRootChromeTest, StartsWithTheHomeButtonLeadingToTheStartPage) {
    EXPECT_EQ(root->lastPageShown, "StartPage");
    EXPECT_EQ(root->lastPageBeforePopup, "GaragePage");
    EXPECT_EQ(root->lastPageBeforeFriendsPopup, "");
}

// A second root is put together by hand with every path in the list, and the component is added
// while the object is off, so the changes checked below come from waking it.
TEST_F(UIRootChromeTest, WakesUnderTheUIManagerWithEverySharedElementHidden) {
    engine::Object& other = world.CreateObject("OtherRoot");
    other.SetActive(false);
    const std::vector<std::string> shared = {"CurrencyBar", "ButtonsBar", "TopLeftObjects/btHome",
                                             "TopLeftObjects/LevelBar", "ArrowsButtons", "PagesMarks",
                                             "OffgameBG/BgCentral/bg"};
    for (const std::string& path : shared) {
        engine::Object* at = &other;
        std::string rest = path;
        // Creates the parents as needed and leaves the last name in rest, which is created after
        // the loop. The two TopLeftObjects paths share one parent.
        for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
            engine::Object* next = at->Find(rest.substr(0, slash));
            at = next != nullptr ? next : &world.CreateObject(rest.substr(0, slash), at);
        }
        world.CreateObject(rest, at);
    }
    // Away from zero, so that the zero checked below shows the position was reset.
    other.GetTransform().SetLocalPosition({3.0f, 2.0f, 1.0f});
    other.AddComponent<UIRoot>();
    other.SetActive(true);
    EXPECT_EQ(other.Parent(), &manager->GetObject());
    EXPECT_FLOAT_EQ(other.GetTransform().LocalPosition().x, 0.0f);
    for (const std::string& path : shared) {
        const engine::Object* object = other.Find(path);
        ASSERT_NE(object, nullptr) << path;
        EXPECT_FALSE(object->ActiveSelf()) << path;
    }
    EXPECT_TRUE(other.Find("TopLeftObjects")->ActiveSelf()) << "only its two children are hidden";
}

// ---- Number formatting -----------------------------------------------------------------------------------------

struct SeparatorCase {
    const char* name;
    const char* separatorEntry;  // the translation's entry, or none
    const char* expected;        // 1234567 as formatted once the root has started
};

class FormatTextNumber : public ChromeStand, public ::testing::WithParamInterface<SeparatorCase> {
protected:
    // The stand needs the translations before the parameter interface is constructed. GetParam is
    // static and its value is set before the fixture is created, so the initialiser can use it.
    FormatTextNumber()
        : ChromeStand(std::string("<translations version=\"1\"><language id=\"en\">") + GetParam().separatorEntry +
                      "</language></translations>") {}
};

// Grouping counts from the right: 1234567 splits into 1, 234 and 567, while 999 fills a single
// group and gets no separator. The minus sign takes no place in a group, so -1234 gives -1, the
// separator and 234.
TEST_P(FormatTextNumber, GroupsEveryThreeDigitsWithTheTranslatedSeparator) {
    EXPECT_EQ(root->FormatTextNumber(1234567), GetParam().expected);
    EXPECT_EQ(root->FormatTextNumber(0), "0");
    EXPECT_EQ(root->FormatTextNumber(999), "999");
    EXPECT_EQ(root->FormatTextNumber(-1234), std::string("-1") + std::string(root->Separator()) + "234");
}

// Missing and Comma expect the same text, as the comma is also what a root uses without an entry;
// Translated is the case that shows the entry is read.
INSTANTIATE_TEST_SUITE_P(
    UIRoot, FormatTextNumber,
    ::testing::Values(SeparatorCase{"Translated", "<num_separator><![CDATA[.]]></num_separator>", "1.234.567"},
                      SeparatorCase{"Missing", "", "1,234,567"},
                      SeparatorCase{"Comma", "<num_separator><![CDATA[,]]></num_separator>", "1,234,567"}),
    CaseName{});

TEST_F(UIRootChromeTest, TheSeparatorIsACommaUntilTheRootStarts) {
    engine::Object& other = world.CreateObject("Other");
    other.SetActive(false);
    UIRoot& fresh = other.AddComponent<UIRoot>();
    EXPECT_EQ(fresh.FormatTextNumber(1234567), "1,234,567");
}

// ---- Shared elements -----------------------------------------------------------------------------------------

TEST_F(UIRootChromeTest, AHiddenCurrencyBarIsStillRefreshedAndOnlyShowingItAnnouncesIt) {
    // The fraction is cut, not rounded: rounding would give 12,346. The number is exact in a
    // float, so the literal loses nothing.
    PlayerPersistentData::Instance().SetCoins(12345.75f);  // a fractional balance shows its whole part
    root->ShowCurrenciesItem(false);
    EXPECT_FALSE(ActiveAt("CurrencyBar"));
    EXPECT_EQ(TextAt("CurrencyBar/CoinsItem/ValueTextField"), "12,345");
    EXPECT_TRUE(barRecorder->messages.empty());
    root->ShowCurrenciesItem(true);
    EXPECT_TRUE(ActiveAt("CurrencyBar"));
    EXPECT_EQ(barRecorder->messages, std::vector<std::string>{"OnShowBar"});
}

// Two switches sit one above the other: ActivateBackground turns BgCentral on and off,
// ShowOffgameBG turns bg below it. The checks also cover the level above each, which has to keep
// its state.
TEST_F(UIRootChromeTest, TheBackgroundSwitchIsTheCentralBackdropNotTheWholeBackground) {
    root->ActivateBackground(false);
    EXPECT_TRUE(ActiveAt("OffgameBG"));
    EXPECT_FALSE(ActiveAt("OffgameBG/BgCentral"));
    root->ActivateBackground(true);
    EXPECT_TRUE(ActiveAt("OffgameBG/BgCentral"));
    root->ShowOffgameBG(true);
    EXPECT_TRUE(ActiveAt("OffgameBG/BgCentral/bg"));
    root->ShowOffgameBG(false);
    EXPECT_FALSE(ActiveAt("OffgameBG/BgCentral/bg"));
    EXPECT_TRUE(ActiveAt("OffgameBG/BgCentral"));
}

// The second argument decides only whether the tip is seen: its text is filled in even when it is
// false. The number of extra spins is written next to the wheel button and hidden with its
// Remaining object when it is zero.
TEST_F(UIRootChromeTest, TheRewardBarGetsItsTipAndItsButtonsLabels) {
    PlayerPersistentData::Instance().SetExtraSpin(3);
    root->ShowRewardBar(true, false);
    EXPECT_EQ(TextAt("RewarBottomBar/BottomCenterAnchor/BestLabelTextField"), "Tip");
    EXPECT_FALSE(ActiveAt("RewarBottomBar/BottomCenterAnchor/BestLabelTextField"));
    EXPECT_EQ(TextAt("RewarBottomBar/BottomLeftAnchor/HallButton/text"), "Garage");
    EXPECT_EQ(TextAt("RewarBottomBar/BottomLeftAnchor/SpinWheelButton/text"), "Spin");
    EXPECT_EQ(TextAt("RewarBottomBar/BottomRightAnchor/PlayButton/TextField"), "Play");
    EXPECT_EQ(TextAt("RewarBottomBar/BottomLeftAnchor/btRankings/tfLabel"), "Ranking");
    EXPECT_TRUE(ActiveAt("RewarBottomBar/BottomLeftAnchor/SpinWheelButton/Remaining"));
    EXPECT_EQ(TextAt("RewarBottomBar/BottomLeftAnchor/SpinWheelButton/Remaining/tfRemaining"), "3");
    root->ShowRewardBar(true, true);
    EXPECT_TRUE(ActiveAt("RewarBottomBar/BottomCenterAnchor/BestLabelTextField"));
    PlayerPersistentData::Instance().SetExtraSpin(0);
    root->UpdateSpinWheelButton();
    EXPECT_FALSE(ActiveAt("RewarBottomBar/BottomLeftAnchor/SpinWheelButton/Remaining"));
}

// ---- Bounces and badges ---------------------------------------------------------------------------------------

TEST_F(UIRootChromeTest, ASecondWheelBounceSetupLeavesOneBounceOrNoneWhenBouncingIsOff) {
    engine::Object& button = Make("RewarBottomBar/BottomLeftAnchor/SpinWheelButton");
    root->canSpinWheelButtonBounce = true;
    root->SetupWheelButtonBounce(button);
    root->SetupWheelButtonBounce(button);
    // No frame is stepped between the calls and the checks, so the count has to be right
    // immediately after each call.
    EXPECT_EQ(button.GetComponents<BounceBehaviour>().size(), 1u);
    root->canSpinWheelButtonBounce = false;
    root->SetupWheelButtonBounce(button);
    EXPECT_TRUE(button.GetComponents<BounceBehaviour>().empty());
}

TEST_F(UIRootChromeTest, TheMissionsButtonBouncesAndShowsItsBadgeTogether) {
    engine::Object& button = Make("Missions");
    engine::Object& alert = Make("Missions/Alert");
    alert.SetActive(false);
    root->SetupMissionsButtonBounce(button, true);
    root->SetupMissionsButtonBounce(button, true);
    EXPECT_EQ(button.GetComponents<BounceBehaviour>().size(), 1u);
    EXPECT_TRUE(alert.ActiveSelf());
    root->SetupMissionsButtonBounce(button, false);
    EXPECT_TRUE(button.GetComponents<BounceBehaviour>().empty());
    EXPECT_FALSE(alert.ActiveSelf());
}

TEST_F(UIRootChromeTest, ThePlusButtonsAreDisabledAndDimmedThenEnabledAgain) {
    std::array<UIButton*, 3> buttons{};
    std::array<engine::SpriteRenderer*, 3> icons{};
    // The order matters for the check on CoinPlusButton, which expects the third entry to be the
    // coins' button.
    const std::array<std::string, 3> items = {"CurrencyBar/FuelItem/plus", "CurrencyBar/DiamondsItem/plus",
                                              "CurrencyBar/CoinsItem/plus"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        buttons[i] = &Make(items[i]).AddComponent<UIButton>();
        icons[i] = &Make(items[i] + "/icon_more").AddComponent<engine::SpriteRenderer>(Sprite(4, 4, {0.5f, 0.5f}));
    }
    world.Step(1.0 / 60.0);
    root->DisablePlusButtons();
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(buttons[i]->State(), UIButton::StateType::Disabled) << items[i];
        EXPECT_FLOAT_EQ(icons[i]->GetColor().a, 0.5f) << items[i];
    }
    EXPECT_EQ(root->CoinPlusButton(), buttons[2]);
    root->EnablePlusButtons();
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(buttons[i]->State(), UIButton::StateType::Normal) << items[i];
        EXPECT_FLOAT_EQ(icons[i]->GetColor().a, 1.0f) << items[i];
    }
}

// ---- Background and cameras -----------------------------------------------------------------------------------

struct BackgroundCase {
    const char* name;
    Environments environment;
    int look;  // the pieces' index, or -1 for none
    float topOffset;
};

class SetupBackground : public ChromeStand, public ::testing::WithParamInterface<BackgroundCase> {};

// Makes one call per location and compares sprites by their heights, which differ between looks.
// With the centre at y 0.5, Europe's 8 pixels are 2 units, half of that is 1, and the upper and
// lower pieces land at 1.5 and -0.5. The USA's 32 pixels give a half of 4, hence 4.5 less the
// offset and -3.5.
TEST_P(SetupBackground, TakesTheLocationsPiecesTiltedAndPlacedEdgeToEdge) {
    const BackgroundCase& c = GetParam();
    engine::Transform& holder = rootObject->Find("OffgameBG/BgCentral/bg")->GetTransform();
    // Off the origin, so that pieces placed around zero instead of around the centre would fail.
    center->GetObject().GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    root->SetupBackground(c.environment);
    if (c.look >= 0) {
        const auto i = static_cast<std::size_t>(c.look);
        EXPECT_EQ(center->GetSprite().TextureRect().height, root->backgroundCenterSprites[i].TextureRect().height);
        EXPECT_EQ(up->GetSprite().TextureRect().height, root->backgroundUpSprites[i].TextureRect().height);
        EXPECT_EQ(down->GetSprite().TextureRect().height, root->backgroundDownSprites[i].TextureRect().height);
        EXPECT_NEAR(holder.LocalEulerAngles().z, UIRoot::kBackgroundTilt, 1e-3f);
    } else {
        // Left as built: the 8 by 8 scene pieces, untilted.
        EXPECT_EQ(center->GetSprite().TextureRect().height, 8.0f);
        EXPECT_NEAR(holder.LocalEulerAngles().z, 0.0f, 1e-3f);
    }
    // The centre piece's half height in units (4 texture pixels a unit, pivot at its centre).
    const float half = center->GetSprite().TextureRect().height / 4.0f * 0.5f;
    // The offset moves the upper piece down and is zero for all the cases but the USA.
    EXPECT_NEAR(up->GetObject().GetTransform().LocalPosition().y, 0.5f + half - c.topOffset, 1e-5f);
    EXPECT_NEAR(down->GetObject().GetTransform().LocalPosition().y, 0.5f - half, 1e-5f);
    // Expected for the cases without a look as well: the camera does not depend on the sprites.
    ASSERT_NE(world.Find("uiCameraGarage"), nullptr);
}

// Europe's centre has the same height as the one built in the stand, so there the upper and lower
// pieces show the change, 2 and 3 against 4. OutOfRange casts a number that has no look and has to
// behave like None.
INSTANTIATE_TEST_SUITE_P(
    UIRoot, SetupBackground,
    ::testing::Values(BackgroundCase{"Europe", Environments::Europe, 0, 0.0f},
                      BackgroundCase{"NY", Environments::NY, 1, 0.0f},
                      BackgroundCase{"Asia", Environments::Asia, 2, 0.0f},
                      BackgroundCase{"USA", Environments::USA, 3, UIRoot::kUsaTopOffset},
                      BackgroundCase{"None", Environments::None, -1, 0.0f},
                      BackgroundCase{"OutOfRange", static_cast<Environments>(7), -1, 0.0f}),
    CaseName{});

TEST_F(UIRootChromeTest, TheGarageCameraIsMadeOnceAndGoesWhenDestroyed) {
    engine::Object& barObject = world.CreateObject("ButtonsBar", &root->GetObject());
    // Set before CreateUICamera, which takes the camera's culling mask from it.
    barObject.AddComponent<UIButtonsBar>().uiLayersGarage = 0x30u;
    root->CreateUICamera();
    engine::Object* object = world.Find("uiCameraGarage");
    ASSERT_NE(object, nullptr);
    const engine::Camera* camera = object->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->CullingMask(), 0x30u) << "the layers the buttons bar names for the garage";
    EXPECT_TRUE(camera->Orthographic());
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 640.0f * 0.5f / 100.0f);
    // lowest is the most negative finite float; min would be the smallest positive normal one.
    EXPECT_EQ(camera->Depth(), std::numeric_limits<float>::lowest());
    root->CreateUICamera();
    std::size_t cameras = 0;
    // Find gives one object at most, so a duplicate shows only by counting the names.
    world.ForEachObject([&](engine::Object& o) { cameras += o.Name() == "uiCameraGarage" ? 1u : 0u; });
    EXPECT_EQ(cameras, 1u);
    root->DestroyGarageCamera();
    // Without a frame in between, the object is gone from the world and the root's handle reads
    // null.
    EXPECT_EQ(world.Find("uiCameraGarage"), nullptr);
    EXPECT_EQ(root->uiCamera.Get(), nullptr);
}

// ---- The loading popup ----------------------------------------------------------------------------------------

TEST_F(UIRootChromeTest, TheLoadingPopupIsPushedOnceAndRemovedFromUnderOthers) {
    // Each popup sits under a holder that is off, so pausesGame is set before the popup wakes.
    // Clearing it keeps the stack's changes apart from the game's clock.
    for (const char* name : {"LoadingPopup", "OtherPopup"}) {
        engine::Object& holder = world.CreateObject(std::string(name) + "Holder");
        holder.SetActive(false);
        engine::Object& popup = world.CreateObject(name, &holder);
        popup.AddComponent<UIPopup>().pausesGame = false;
        holder.SetActive(true);
    }
    world.Step(1.0 / 60.0);
    root->ShowLoadingPopup();
    root->ShowLoadingPopup();
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"LoadingPopup"});
    // Puts another popup on top, so hiding has to take the loading popup out from below, where a
    // plain pop would remove the wrong one.
    manager->PushPopup("OtherPopup", false);
    root->HideLoadingPopup();
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"OtherPopup"});
    root->HideLoadingPopup();  // not there: nothing else goes
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"OtherPopup"});
}

}  // namespace
