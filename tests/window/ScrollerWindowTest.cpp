#include <gtest/gtest.h>

#include "tests/window/WindowPixels.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIScroller.h"
#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"

// A list of thirty rows in a scroller, in a real window: only the rows inside the scroller's window are
// drawn, a drag with the mouse moves the list, and a row scrolled out of the window cannot be clicked where
// its button still lies.
namespace {

using window_test::PixelAt;
using window_test::Rgb;

constexpr Rgb kBackground{20, 24, 60};

bool IsBackground(Rgb p) {
    return std::abs(p.r - kBackground.r) + std::abs(p.g - kBackground.g) + std::abs(p.b - kBackground.b) < 12;
}

// Hears the rows' clicks.
class RowClicks final : public engine::Component {
public:
    std::vector<std::string> heard;
    void OnRelease(engine::Component* button) { heard.push_back(button->GetObject().Name()); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnRelease", &RowClicks::OnRelease>>{};
};

constexpr int kRows = 30;
constexpr float kRowHeight = 0.5f;  // units; 50 pixels at 100 pixels a unit
// A little lower than eight rows, so that no row's edge falls on the window's edge.
constexpr float kWindowHeight = 3.9f;

class ScrollerWindow {
public:
    bool Open() {
        engine::WindowSettings settings;
        settings.title = "Korvane scroller";
        settings.width = 960;
        settings.height = 640;
        settings.vsync = false;
        window = engine::Window::Open(settings);
        if (window == nullptr) {
            return false;
        }
        world = std::make_unique<engine::World>();
        engine::World& w = *world;
        w.GetTime().UseManualSource();
        window->Attach(w);
        w.CreateObject("TimeManager").AddComponent<TimeManager>();
        w.CreateObject("MainCamera").AddComponent<engine::Camera>().SetBackgroundColor(
            engine::Color::FromBytes(kBackground.r, kBackground.g, kBackground.b));
        engine::Object& ui = w.CreateObject("UIManager");
        ui.SetActive(false);
        manager = &ui.AddComponent<UIManager>();
        manager->pixelsPerUnit = 100.0f;
        ui.SetActive(true);
        clicks = &w.CreateObject("RowClicks").AddComponent<RowClicks>();

        // The list's window: 4 x 3.9 units with its lower left corner at world (-2, -2). Row 0's slot ends
        // 0.1 above the window's top.
        engine::Object& holder = w.CreateObject("ListHolder");
        holder.SetActive(false);
        engine::Object& list = w.CreateObject("List", &holder);
        list.SetLayer(engine::PhysicsLayers::kUI);
        list.GetTransform().SetPosition({-2.0f, -2.0f, 0.0f});
        list.AddComponent<engine::BoxCollider2D>();
        scroller = &list.AddComponent<UIScroller>();
        scroller->xDragSets = UIScroller::DragActions::Locked;
        scroller->yDragSets = UIScroller::DragActions::Free;
        scroller->SetScrollArea({0, 0, 4, kWindowHeight});
        const auto light = engine::TextureGenerator::Solid(8, 8, engine::Color::FromBytes(230, 120, 40));
        const auto dark = engine::TextureGenerator::Solid(8, 8, engine::Color::FromBytes(40, 170, 90));
        const auto font = w.Service<engine::RenderDevice>().DefaultFont();
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "row" + std::to_string(i);
            engine::Object& row = w.CreateObject(name, &list);
            row.SetLayer(engine::PhysicsLayers::kUI);
            // 3.8 x 0.44 units, centred in its 4 x 0.5 slot: a gap of background between rows.
            row.GetTransform().SetLocalPosition({2.0f, RowCentre(i), 0.0f});
            row.GetTransform().SetLocalScale({3.8f, 0.44f, 1.0f});
            row.AddComponent<engine::SpriteRenderer>(
                engine::Sprite::FromTexture(i % 2 == 0 ? light : dark, {0.5f, 0.5f}, 8.0f));
            row.AddComponent<engine::BoxCollider2D>(engine::Vector2{1.0f, 1.0f});
            row.AddComponent<UIButton>().onReleaseEvent.AddTarget(clicks->GetObject(), "OnRelease");
            engine::Object& label = w.CreateObject(name + "Label", &list);
            label.SetLayer(engine::PhysicsLayers::kUI);
            label.GetTransform().SetLocalPosition({0.2f, RowCentre(i), 0.0f});
            UITextField& field = label.AddComponent<UITextField>();
            field.font = font;
            field.text = "Row " + std::to_string(i + 1);
            field.size = 28;
            field.alignment = engine::TextAnchor::MiddleLeft;
            field.width = 3.4f;
            field.height = kRowHeight;
            field.pivot = {0.0f, 0.5f * kRowHeight};  // the box is centred on the row's middle
            field.color = engine::Color::White();
            field.sortingOrder = 1;
        }
        holder.SetActive(true);
        Frame(3);
        return true;
    }

    /// Row i's centre in the content, in the list's units (row 0's top at the window's top).
    static float RowCentre(int i) { return 4.0f - kRowHeight * (static_cast<float>(i) + 0.5f); }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            window->PumpEvents(*world);
            world->Step();
            window->Present();
        }
    }

    engine::Vector2 ScreenOf(engine::Vector3 world) const {
        const engine::Vector3 s = manager->UICamera()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    /// Where row i is on screen now.
    engine::Vector2 RowOnScreen(int i) const {
        return ScreenOf(world->Find("ListHolder/List/offsetNode/row" + std::to_string(i))->GetTransform().Position());
    }

    void Click(engine::Vector2 at) {
        engine::Input& input = world->GetInput();
        input.SetMousePosition(at);
        input.SetMouseButton(engine::MouseButton::Left, true);
        Frame();
        input.SetMouseButton(engine::MouseButton::Left, false);
        Frame();
    }

    engine::Image Shoot(const std::string& file) {
        engine::RenderDevice& device = world->Service<engine::RenderDevice>();
        engine::Image shot;
        device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
        device.RequestScreenshot(window_test::ScreenshotPath(file));
        Frame();
        return shot;
    }

    /// Pixels outside the scroll area (two pixels of edge left out) that are not the background.
    int DrawnOutside(const engine::Image& shot) const {
        const engine::Vector2 lo = ScreenOf({-2.0f, -2.0f, 0.0f});
        const engine::Vector2 hi = ScreenOf({2.0f, -2.0f + kWindowHeight, 0.0f});
        int wrong = 0;
        for (int y = 0; y < shot.Height(); ++y) {
            for (int x = 0; x < shot.Width(); ++x) {
                const bool near = x >= lo.x - 2 && x <= hi.x + 2 && y >= lo.y - 2 && y <= hi.y + 2;
                wrong += !near && !IsBackground(PixelAt(shot, x, y)) ? 1 : 0;
            }
        }
        return wrong;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;
    UIManager* manager = nullptr;
    UIScroller* scroller = nullptr;
    RowClicks* clicks = nullptr;
};

TEST(ScrollerWindowTest, OnlyTheRowsInsideTheListsWindowShowAndAClippedRowCannotBeClicked) {
    ScrollerWindow run;
    if (!run.Open()) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    engine::RenderDevice& device = run.world->Service<engine::RenderDevice>();
    const engine::Vector2 lo = run.ScreenOf({-2.0f, -2.0f, 0.0f});
    const engine::Vector2 hi = run.ScreenOf({2.0f, -2.0f + kWindowHeight, 0.0f});
    ASSERT_NEAR(hi.x - lo.x, 400.0f, 1.0f);

    const engine::Image before = run.Shoot("korvane_scroller_list.png");
    ASSERT_EQ(before.Width(), 960);
    EXPECT_EQ(run.DrawnOutside(before), 0);
    // Eight rows fit the window: they are drawn in their colours; the rest are not drawn at all.
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "row" + std::to_string(i);
        EXPECT_EQ(device.FindDrawn(name) != nullptr, i < 8) << name;
    }
    const engine::Vector2 row3 = run.RowOnScreen(3);
    const Rgb inRow3 = PixelAt(before, static_cast<int>(row3.x + 100.0f), static_cast<int>(row3.y));
    EXPECT_GT(inRow3.g, 150);  // odd rows are green
    EXPECT_LT(inRow3.r, 80);
    EXPECT_NE(device.FindDrawn("row0Label_text"), nullptr);
    EXPECT_EQ(device.FindDrawn("row20Label_text"), nullptr);

    // A drag of 220 pixels upwards, held still before the release: the first 20 pixels start it (more than
    // ten), the list follows the other 200 (two units) and stays there.
    engine::Input& input = run.world->GetInput();
    engine::Vector2 finger = run.RowOnScreen(4);
    input.SetMousePosition(finger);
    input.SetMouseButton(engine::MouseButton::Left, true);
    run.Frame();
    finger.y += 20.0f;
    input.SetMousePosition(finger);
    run.Frame();
    for (int step = 0; step < 10; ++step) {
        finger.y += 20.0f;
        input.SetMousePosition(finger);
        run.Frame();
    }
    run.Frame();
    input.SetMouseButton(engine::MouseButton::Left, false);
    run.Frame(3);
    EXPECT_NEAR(run.scroller->Offset().y, 2.0f, 1e-3f);
    EXPECT_TRUE(run.clicks->heard.empty()) << "a drag is not a click";
    EXPECT_NEAR(run.RowOnScreen(4).y - row3.y, 200.0f - 50.0f, 1.0f);

    const engine::Image after = run.Shoot("korvane_scroller_list_dragged.png");
    EXPECT_EQ(run.DrawnOutside(after), 0);
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "row" + std::to_string(i);
        EXPECT_EQ(device.FindDrawn(name) != nullptr, i >= 4 && i < 12) << name;
    }

    // Row 2 now lies above the window, its button still there on screen: a click there does nothing, and
    // nothing of it shows. A row inside the window answers.
    const engine::Vector2 row2 = run.RowOnScreen(2);
    ASSERT_GT(row2.y, hi.y + 10.0f);
    ASSERT_LT(row2.y, 630.0f);
    EXPECT_TRUE(IsBackground(PixelAt(after, static_cast<int>(row2.x + 100.0f), static_cast<int>(row2.y))));
    run.Click(row2);
    EXPECT_TRUE(run.clicks->heard.empty());
    run.Click(run.RowOnScreen(6));
    EXPECT_EQ(run.clicks->heard, std::vector<std::string>{"row6"});
}

}  // namespace
