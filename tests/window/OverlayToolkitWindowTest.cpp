/*
 * Builds a small scene by hand, with a camera carrying the overlay layer and a manager that owns
 * two solid-colour batches and a bitmap font, then runs three frames and inspects the last one's
 * pixels. The overlays and the title take their rectangles as x, y, width and height from the top
 * left, and the checks use the same coordinates through the local PixelAt. Each check point is
 * chosen from those rectangles, so moving an overlay means moving its points too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ui/framework/overlays/BitmapFont.h"
#include "ui/framework/overlays/BitmapFontText.h"
#include "ui/framework/overlays/Overlay.h"
#include "ui/framework/overlays/OverlaysBatch.h"
#include "ui/framework/overlays/OverlaysLayer.h"
#include "ui/framework/overlays/UIManager_OLD.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureGenerator.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"
#include "tests/window/WindowPixels.h"

// The older overlay toolkit as a player would see it: quads from two batches, one of them clipped to a
// rectangle, and a bitmap-font text, drawn by the overlay camera over the host camera's background.
namespace {

using window_test::Rgb;

// Pixels from the top left, as the toolkit counts them.
Rgb PixelAt(const engine::Image& image, int x, int yFromTop) {
    // The shared helper counts rows from the bottom: in a picture 400 high, row 80 from the top is
    // row 319 there.
    return window_test::PixelAt(image, x, image.Height() - 1 - yFromTop);
}

// The summed difference of the three channels must stay below 12. The numbers are those of the
// camera's background colour set in the test, and the two have to change together.
bool IsBackground(Rgb p) { return std::abs(p.r - 20) + std::abs(p.g - 24) + std::abs(p.b - 60) < 12; }

std::filesystem::path ScreenshotPath() { return window_test::ScreenshotPath("korvane_overlay_toolkit.png"); }

TEST(OverlayToolkitWindowTest, QuadsClipRectanglesAndBitmapTextReachTheScreen) {
    engine::WindowSettings settings;
    settings.title = "Korvane overlay toolkit";
    settings.width = 640;
    settings.height = 400;
    settings.vsync = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    engine::World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();

    engine::Object& cameraObject = world.CreateObject("MainCamera");
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetBackgroundColor(engine::Color::FromBytes(20, 24, 60));
    cameraObject.AddComponent<OverlaysLayer>();
    UIManager_OLD& manager = world.CreateObject("UIManager_OLD").AddComponent<UIManager_OLD>();

    OverlaysBatch* red = manager.RegisterBatch(engine::TextureGenerator::Solid(8, 8, engine::Color::Red(), "Red"));
    OverlaysBatch* green = manager.RegisterBatch(engine::TextureGenerator::Solid(8, 8, engine::Color::Green(), "Green"));
    ASSERT_TRUE(red && green);
    // Covers x 40..160 and y 40..120, so the point read at (100, 80) is its centre.
    XOL::UI::Overlay panel(*red, {40, 40, 120, 80}, {0, 0, 8, 8});
    XOL::UI::Overlay bar(*green, {200, 40, 200, 80}, {0, 0, 8, 8});
    // The bar spans x 200..400 and y 40..120. The clip rectangle spans x 250..350 and y 30..230,
    // so it cuts the bar's two ends and leaves its height whole.
    bar.SetScissorRect("window", {250, 30, 100, 200});

    const std::shared_ptr<engine::Font> face = device.DefaultFont();
    ASSERT_NE(face, nullptr);
    BitmapFont& font = manager.GetObject().AddComponent<BitmapFont>();
    ASSERT_TRUE(font.SetUpFromFont(*face, "Title", 32));
    font.Initialize();
    XOL::UI::BitmapFontText title(font, "KORVANE 42", XOL::UI::BitmapFontText::TextAlign::UpLeft, {40, 200, 560, 60});

    engine::Image shot;
    for (int frame = 0; frame < 3; ++frame) {
        window->PumpEvents(world);
        // Two frames run before the picture is asked for. Both requests are made ahead of Step and
        // Present, so they are served by this third frame.
        if (frame == 2) {
            device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
            device.RequestScreenshot(ScreenshotPath());
        }
        world.Step();
        window->Present();
    }
    ASSERT_FALSE(shot.IsEmpty());
    ASSERT_EQ(shot.Width(), 640);

    const Rgb inPanel = PixelAt(shot, 100, 80);
    EXPECT_GT(inPanel.r, 230);
    EXPECT_LT(inPanel.g, 30);
    // The clipped bar shows only inside x 250..350.
    EXPECT_TRUE(IsBackground(PixelAt(shot, 220, 80)));
    const Rgb inBar = PixelAt(shot, 300, 80);
    EXPECT_GT(inBar.g, 230);
    EXPECT_LT(inBar.r, 30);
    // Lies within the bar's own rectangle but right of the clip's edge at 350, as 220 lies left of
    // its edge at 250.
    EXPECT_TRUE(IsBackground(PixelAt(shot, 380, 80)));
    // Below the title's box, which ends at y = 260, and away from both quads.
    EXPECT_TRUE(IsBackground(PixelAt(shot, 500, 300)));

    // The text: white ink inside its measured box, none beyond it.
    const engine::Vector2 size = title.TextSize();
    // The scan reaches past the measured box so that stray ink is counted too, and starts below
    // the quads, which end at y = 120. Up-left alignment is what lets the box start at the title's
    // own corner, (40, 200).
    int white = 0;
    int outside = 0;
    for (int y = 190; y < 280; ++y) {
        for (int x = 30; x < 600; ++x) {
            const Rgb p = PixelAt(shot, x, y);
            const bool inBox = x >= 40 && x < 40 + size.x && y >= 200 && y < 200 + size.y;
            if (p.r > 200 && p.g > 200 && p.b > 200) {
                (inBox ? white : outside) += 1;
            }
        }
    }
    // Keeps the test from passing when no text is drawn at all, since the check for stray ink
    // would hold then too.
    EXPECT_GT(white, 300);
    EXPECT_EQ(outside, 0);
}

}  // namespace
