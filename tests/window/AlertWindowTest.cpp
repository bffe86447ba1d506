#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"
#include "tests/window/WindowPixels.h"

#include "ui/framework/UIAlertPresenter.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UIPopup.h"

#include "core/AlertViewBindings.h"
#include "core/DesktopHost.h"

#include "engine/input/Input.h"
#include "engine/math/Rect.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextMesh.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// The game itself in a window: the host's quit question is drawn over the screens and the popup in front,
// its texts inside its panel, and it goes away when it is answered.
namespace {

using window_test::GameSceneWindow;

bool IsUnder(const engine::Object* object, const engine::Object& root) {
    for (const engine::Transform* t = object != nullptr ? &object->GetTransform() : nullptr; t != nullptr;
         t = t->Parent()) {
        if (&t->GetObject() == &root) {
            return true;
        }
    }
    return false;
}

class AlertWindowTest : public GameSceneWindow {
protected:
    AlertWindowTest() : GameSceneWindow("korvane-alert-") {}

    // The screen rectangle everything drawn under `root` by the screens' camera covers (a nine-slice's
    // pieces and a text field's mesh included, which follow them from roots of their own), and the lowest and highest sorting layers
    // among it; none when nothing under it was drawn.
    struct Drawn {
        engine::Rect rect;
        int lowestLayer = 0;
        int highestLayer = 0;
    };
    std::optional<Drawn> DrawnUnder(const engine::Object& root) const {
        std::vector<const engine::Object*> roots{&root};
        for (const UINineSlice* slice : root.GetComponentsInChildren<UINineSlice>(true)) {
            if (const engine::Object* pieces = slice->SlicesParent()) {
                roots.push_back(pieces);
            }
        }
        for (const UITextField* field : root.GetComponentsInChildren<UITextField>(true)) {
            if (const engine::TextMesh* mesh = field->TextMesh()) {
                roots.push_back(&mesh->GetObject());
            }
        }
        std::optional<Drawn> out;
        for (const auto& camera : world->Service<engine::RenderDevice>().LastFrame()) {
            if (camera.CameraName() != "uiCamera_UIManager") {
                continue;
            }
            for (const auto& item : camera.items) {
                if (std::none_of(roots.begin(), roots.end(),
                                 [&](const engine::Object* r) { return IsUnder(item.object.Get(), *r); })) {
                    continue;
                }
                const engine::Rect r = item.screenRect;
                if (!out) {
                    out = Drawn{r, item.sortingLayerID, item.sortingLayerID};
                    continue;
                }
                out->rect = engine::Rect::MinMax(std::min(out->rect.XMin(), r.XMin()), std::min(out->rect.YMin(), r.YMin()),
                                                 std::max(out->rect.XMax(), r.XMax()), std::max(out->rect.YMax(), r.YMax()));
                out->lowestLayer = std::min(out->lowestLayer, item.sortingLayerID);
                out->highestLayer = std::max(out->highestLayer, item.sortingLayerID);
            }
        }
        return out;
    }

    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.XMin() >= outer.XMin() && inner.XMax() <= outer.XMax() && inner.YMin() >= outer.YMin() &&
               inner.YMax() <= outer.YMax();
    }
};

TEST_F(AlertWindowTest, TheQuitQuestionIsDrawnOverThePopupsWithItsTextsInItsPanel) {
    if (!OpenGame("Korvane alert", 960, 640, true)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    Frames(10);
    UIManager* manager = UIManager::Get();
    ASSERT_NE(manager, nullptr);
    const UIAlertPresenter* presenter = manager->GetObject().GetComponent<UIAlertPresenter>();
    ASSERT_NE(presenter, nullptr);
    ASSERT_NE(presenter->AlertRoot(), nullptr);
    manager->PushPopup("PausePopup", true);  // a popup in front, which the alert must cover
    Frames(20);
    const engine::Image before = Grab();
    const float aside = window_test::MeanBrightness(before, 20, 20, 140, 620);

    XOL::Velmora::AlertViewBindings::AlertBox("", "Do you really want to quit the game?", "no", {"yes"}, 0);
    Frames(3);
    const engine::Image shot = Shoot("native_alert_960x640.png");
    ASSERT_FALSE(shot.IsEmpty());

    const engine::Object& root = *presenter->AlertRoot();
    const std::optional<Drawn> panel = DrawnUnder(*root.Find("Panel"));
    ASSERT_TRUE(panel.has_value()) << "the panel is drawn";
    // Centred on the window, at its design size.
    EXPECT_NEAR(panel->rect.Center().x, 480.0f, 3.0f);
    EXPECT_NEAR(panel->rect.Center().y, 320.0f, 3.0f);
    EXPECT_NEAR(panel->rect.width, UIAlertPresenter::kPanelWidthPx, 4.0f);
    EXPECT_NEAR(panel->rect.height, UIAlertPresenter::kPanelHeightPx, 4.0f);

    for (const char* part : {"Message", "Button0", "Button1"}) {
        SCOPED_TRACE(part);
        const std::optional<Drawn> drawn = DrawnUnder(*root.Find(part));
        ASSERT_TRUE(drawn.has_value());
        EXPECT_TRUE(Inside(drawn->rect, panel->rect))
            << drawn->rect.XMin() << "," << drawn->rect.YMin() << " to " << drawn->rect.XMax() << ","
            << drawn->rect.YMax();
        EXPECT_GE(drawn->lowestLayer, panel->lowestLayer);
    }
    EXPECT_FALSE(DrawnUnder(*root.Find("Title")).has_value()) << "an empty title is not drawn";

    // Every part of the popup behind sorts below the alert.
    const engine::Object* pause = nullptr;
    world->ForEachObject([&](engine::Object& o) { pause = o.Name() == "PausePopup" ? &o : pause; }, true);
    ASSERT_NE(pause, nullptr);
    const std::optional<Drawn> behind = DrawnUnder(*pause);
    ASSERT_TRUE(behind.has_value());
    const std::optional<Drawn> backdrop = DrawnUnder(*root.Find("Backdrop"));
    ASSERT_TRUE(backdrop.has_value());
    EXPECT_LT(behind->highestLayer, backdrop->lowestLayer);

    // The panel's dark navy, beside the message; the screens beside the panel dimmed further.
    const window_test::Rgb navy = window_test::PixelAt(shot, static_cast<int>(panel->rect.XMin()) + 24, 330);
    EXPECT_LT(navy.r, 70);
    EXPECT_GT(navy.b, navy.r);
    EXPECT_LT(window_test::MeanBrightness(shot, 20, 20, 140, 620), aside * 0.8f);

    // Escape answers it and it goes; the pause popup is left as it was.
    world->GetInput().SetKey(engine::KeyCode::Escape, true);
    Frames(1);
    world->GetInput().SetKey(engine::KeyCode::Escape, false);
    Frames(2);
    EXPECT_EQ(world->Service<DesktopHost>().OpenAlert(), nullptr);
    EXPECT_FALSE(DrawnUnder(root).has_value());
    ASSERT_NE(manager->FrontPopup(), nullptr);
    EXPECT_EQ(manager->FrontPopup()->GetObject().Name(), "PausePopup");
}

}  // namespace
