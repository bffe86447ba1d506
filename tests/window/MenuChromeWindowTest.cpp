#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/window/GameSceneWindow.h"

#include "ui/menus/root/UIRoot.h"

#include "ui/framework/UIManager.h"

#include "engine/math/Rect.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

// The menus' chrome in the game itself, in a window of each size a player may have: the home button beside
// the level bar, the buttons bar, the arrows and the page dots all shown at once, as the garage will show
// them. Each part lies wholly inside the window and clear of the others, and the frames are kept as
// screenshots in the build's screenshots folder.
namespace {

using window_test::GameSceneWindow;

struct WindowSize {
    int width;
    int height;
};

class MenuChromeWindowTest : public GameSceneWindow, public ::testing::WithParamInterface<WindowSize> {
protected:
    MenuChromeWindowTest() : GameSceneWindow("korvane-chrome-window-") {}

    /// The screen rectangle covering everything the last frame drew of `part` and below it.
    [[nodiscard]] engine::Rect Drawn(const engine::Object& part) const {
        bool any = false;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        for (const auto& camera : world->Service<engine::RenderDevice>().LastFrame()) {
            for (const auto& item : camera.items) {
                const engine::Object* object = item.object.Get();
                while (object != nullptr && object != &part) {
                    object = object->Parent();
                }
                if (object == nullptr || item.screenRect.width <= 0.0f) {
                    continue;
                }
                const engine::Rect& r = item.screenRect;
                x0 = any ? std::min(x0, r.XMin()) : r.XMin();
                y0 = any ? std::min(y0, r.YMin()) : r.YMin();
                x1 = any ? std::max(x1, r.XMax()) : r.XMax();
                y1 = any ? std::max(y1, r.YMax()) : r.YMax();
                any = true;
            }
        }
        return engine::Rect::MinMax(x0, y0, x1, y1);
    }
};

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

TEST_P(MenuChromeWindowTest, EveryPartIsInsideTheWindowAndClearOfTheOthers) {
    const WindowSize size = GetParam();
    if (!OpenGame("Korvane chrome", size.width, size.height, true)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    Frames(10);
    UIRoot& root = *UIRoot::Get();
    root.ActivateBackground(true);
    root.ShowOffgameBG(true);
    root.ShowPageBorders(true);
    root.ShowCommonPageElements(true, true, true, true, true);
    root.ShowPagesMarks(true, 4, 1);
    Frames(30);
    const std::string name =
        "menu_chrome_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
    ASSERT_FALSE(Shoot(name).IsEmpty());

    engine::Object& ui = root.GetObject();
    const engine::Rect screen{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
    struct Part {
        const char* path;
        engine::Rect drawn;
    };
    std::vector<Part> parts;
    for (const char* path : {"TopLeftObjects/btHome", "TopLeftObjects/LevelBar", "CurrencyBar", "ButtonsBar",
                             "ArrowsButtons/ArrowLeftButtonAnchor", "ArrowsButtons/ArrowRightButtonAnchor",
                             "PagesMarks"}) {
        engine::Object* object = ui.Find(path);
        ASSERT_NE(object, nullptr) << path;
        parts.push_back({path, Drawn(*object)});
        const engine::Rect& r = parts.back().drawn;
        EXPECT_GT(r.width, 0.0f) << path << " is not drawn";
        EXPECT_TRUE(r.XMin() >= screen.XMin() && r.YMin() >= screen.YMin() && r.XMax() <= screen.XMax() &&
                    r.YMax() <= screen.YMax())
            << path << " at " << Describe(r) << " leaves the window";
    }
    // Every part stays clear of the others, the top row on a portrait window too.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(parts[i].drawn.Overlaps(parts[j].drawn))
                << parts[i].path << " " << Describe(parts[i].drawn) << " overlaps " << parts[j].path << " "
                << Describe(parts[j].drawn);
        }
    }
    // Four dots: the current one bright, the others dim.
    const engine::Object* dots = ui.Find("PagesMarks");
    int shown = 0;
    for (std::size_t i = 0; i < dots->ChildCount(); ++i) {
        shown += dots->Child(i).ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuChromeWindowTest,
                         ::testing::Values(WindowSize{960, 640}, WindowSize{1280, 800}, WindowSize{1920, 1080},
                                           WindowSize{600, 900}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
