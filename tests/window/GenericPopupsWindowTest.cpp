/*
 * Drives each popup the way the game does: it opens it by name through the transition manager,
 * writes long texts into its labels, lets frames pass until it has faded in, then takes a
 * screenshot. The layout check itself reads the render device's records of the last frame, not the
 * picture, so it must follow the frames that draw the finished popup. LoadingPopup gets only a
 * screenshot. The last popup receives its title and message as arguments of OpenBuyPopup and so
 * needs no filling step.
 */
#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"
#include "tests/window/WindowPixels.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The generic popups of the menus in a window of the design's shape, a wide one and a portrait one, with
// texts as long as the game's: every text is drawn inside the popup's panel, and the panel on the screen.
namespace {

using window_test::GameSceneWindow;

struct Screen {
    int width;
    int height;
};

// WithParamInterface is used instead of TestWithParam because GameSceneWindow already brings the
// testing::Test base, and a second one would make it ambiguous.
class GenericPopupsWindowTest : public GameSceneWindow, public ::testing::WithParamInterface<Screen> {
protected:
    GenericPopupsWindowTest() : GameSceneWindow("korvane-generic-popups-") {}

    // The path is relative to the popup, and the object there must carry a UITextField. A failed
    // ASSERT leaves only this helper: the test is marked failed, but its body goes on.
    static void Write(engine::Object& popup, const char* path, const std::string& text) {
        engine::Object* object = popup.Find(path);
        ASSERT_NE(object, nullptr) << path;
        UITextField& field = *object->GetComponent<UITextField>();
        field.text = text;
        field.ApplyParameters();
    }

    /// Every text the front popup draws lies inside its panel, and the panel inside the screen.
    void ExpectTextsInsidePanel() {
        const engine::RenderDevice& device = world->Service<engine::RenderDevice>();
        // The panel draws as the nine slices that follow it; no other panel is drawn on a popup's layers.
        std::optional<engine::Rect> panel;
        // These point into the device's frame records, so no frame may run between collecting and
        // reading them. They are compared only after the loop, when the panel's full extent is
        // known, whatever order panel and texts are drawn in.
        std::vector<const engine::RenderDevice::DrawRecord*> texts;
        for (const auto& camera : device.LastFrame()) {
            for (const auto& item : camera.items) {
                const engine::Object* object = item.object.Get();
                const engine::Object* parent = object != nullptr ? object->Parent() : nullptr;
                // The one popup on the stack draws in the first popup band.
                const bool onPopup = item.sortingLayerID >= UITheme::kPopupLayer &&
                                     item.sortingLayerID < UITheme::kPopupLayer + UITheme::kPopupLayerStep;
                // The band is half open: a layer equal to kPopupLayer + kPopupLayerStep already
                // belongs to the next one. Keeping a single popup on the stack is what lets one
                // band stand for the front popup.
                if (!onPopup) {
                    continue;
                }
                // A record whose object is gone has no parent, so it cannot count as a slice, but
                // it can still count as a text by its recorded name.
                if (parent != nullptr && parent->Name() == "panel_slices") {
                    const engine::Rect r = item.screenRect;
                    // Grows the rectangle to cover each slice: 100..200 joined with 180..400 gives
                    // 100..400. The first slice seeds it, since starting from an empty rectangle
                    // at the origin would stretch the panel to the screen's corner.
                    panel = panel ? engine::Rect::MinMax(std::min(panel->x, r.x), std::min(panel->y, r.y),
                                                         std::max(panel->XMax(), r.XMax()), std::max(panel->YMax(), r.YMax()))
                                  : r;
                } else if (item.ObjectName().ends_with("_text")) {
                    texts.push_back(&item);
                }
            }
        }
        ASSERT_TRUE(panel.has_value()) << "the panel is drawn";
        const engine::Rect p = *panel;
        const auto width = static_cast<float>(GetParam().width);
        const auto height = static_cast<float>(GetParam().height);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.XMax(), width);
        EXPECT_LE(p.YMax(), height);
        // Without this, a popup that drew no text would pass, as the loop below would have nothing
        // to compare.
        EXPECT_FALSE(texts.empty());
        // Applies to the texts only: with the panel's left edge at 210, a text may start at 208.
        // The panel gets no such margin against the screen.
        constexpr float kSlack = 2.0f;  // a shadow's offset
        for (const auto* text : texts) {
            const engine::Rect t = text->screenRect;
            SCOPED_TRACE(std::string(text->ObjectName()));
            EXPECT_GT(t.width, 0.0f);
            EXPECT_GE(t.x, p.x - kSlack);
            EXPECT_GE(t.y, p.y - kSlack);
            EXPECT_LE(t.XMax(), p.XMax() + kSlack);
            EXPECT_LE(t.YMax(), p.YMax() + kSlack);
        }
    }

    // Gives "960x640" for the first size, so the runs at different sizes don't overwrite each
    // other's screenshots.
    std::string Suffix() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
};

TEST_P(GenericPopupsWindowTest, EveryTextIsDrawnInsideItsPanel) {
    if (!OpenGame("Korvane generic popups", GetParam().width, GetParam().height, true)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    Frames(10);
    UIManager& manager = *UIManager::Get();
    KorvaneUITransitionManager& transitions = *KorvaneUITransitionManager::Instance();
    // Clears the stack first, so that the opened popup is the only one in the band the check
    // reads. The return type is spelled out because a lambda would otherwise deduce a plain object
    // and not a reference.
    const auto show = [&](const char* name) -> engine::Object& {
        manager.ClearPopups();
        transitions.OpenPopup(name);
        return manager.FrontPopup()->GetObject();
    };
    struct Shown {
        const char* name;
        std::function<void(engine::Object&)> fill;
    };
    const std::vector<Shown> popups = {
        {"SinglePopup",
         [](engine::Object& p) {
             Write(p, "content/popupTextField",
                   "You need 2,500 more coins to buy this car. Do you want to visit the shop and get more coins?");
             Write(p, "content/OkButton/TextField", "Get coins");
             Write(p, "content/CancelButton/TextField", "Cancel");
         }},
        {"AreYouSurePopup",
         [](engine::Object& p) {
             Write(p, "content/popupTextField", "Are you sure you want to quit? The coins of this run are kept.");
             Write(p, "content/OkButton/TextField", "Yes");
             Write(p, "content/CancelButton/TextField", "No");
         }},
        {"SingleButtonPopup",
         [](engine::Object& p) {
             Write(p, "content/popupTextField", "You already have the Magnet booster for your next run!");
         }},
        {"MsgPopup",
         [](engine::Object& p) {
             p.SendMessage("SetPopupText", std::string("Thank you! Ads have been removed from the game for good."));
         }},
        {"LoadingPopup", [](engine::Object&) {}},
    };
    for (const Shown& shown : popups) {
        SCOPED_TRACE(shown.name);
        engine::Object& popup = show(shown.name);
        // Confirms that the front popup is the requested one before any text is written into it.
        ASSERT_EQ(popup.Name(), shown.name);
        shown.fill(popup);
        Frames(30);  // opened and faded in
        ASSERT_FALSE(Shoot(std::string("generic_") + shown.name + "_" + Suffix() + ".png").IsEmpty());
        // The conversion to std::string makes this compare characters; two const char pointers
        // would compare addresses.
        if (std::string(shown.name) != "LoadingPopup") {
            ExpectTextsInsidePanel();
        }
    }
    // This popup doesn't go through show, so the stack has to be cleared here as well.
    manager.ClearPopups();
    transitions.OpenBuyPopup("Congratulations!", "You unlocked the Monster Truck. Find it on the trucks page and drive it today.");
    Frames(30);
    ASSERT_FALSE(Shoot("generic_SingleButtonFeedbackPopup_" + Suffix() + ".png").IsEmpty());
    ExpectTextsInsidePanel();
}

INSTANTIATE_TEST_SUITE_P(Screens, GenericPopupsWindowTest,
                         ::testing::Values(Screen{960, 640}, Screen{1920, 1080}, Screen{600, 900}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // Test names may hold only letters, digits and underscores, hence the
                             // "x" between the two numbers.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
