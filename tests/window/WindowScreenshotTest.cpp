#include "engine/platform/Window.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextMesh.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

// What a player would see: a real window and OpenGL context (under a virtual X server in CI), a scene with
// a box, a sprite, a text and a screen-space overlay, and a screenshot whose pixels are checked.
namespace engine {
namespace {

using window_test::PixelAt;
using window_test::Rgb;

std::filesystem::path ScreenshotPath() { return window_test::ScreenshotPath("korvane_window_test.png"); }

TEST(WindowScreenshotTest, DrawsABoxASpriteATextAndAnOverlay) {
    std::unique_ptr<Window> window = Window::Open(TestWindow("Korvane window test"));
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    RenderDevice& device = world.Service<RenderDevice>();
    const Color background = Color::FromBytes(20, 24, 60);

    Object& cameraObject = world.CreateObject("MainCamera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetBackgroundColor(background);
    camera.SetCullingMask(~(1u << 5));

    Object& box = world.CreateObject("Box");
    box.GetTransform().SetPosition({-2.5f, -0.5f, 0});
    box.GetTransform().SetEulerAngles({0, 30, 0});
    box.GetTransform().SetLocalScale({2, 2, 2});
    box.AddComponent<MeshRenderer>(PrimitiveType::Box).GetMaterial().color = Color::Red();

    Object& badge = world.CreateObject("Badge");
    badge.GetTransform().SetPosition({2.5f, -0.5f, 0});
    const auto panel = TextureGenerator::RoundedPanel(128, 128, 24, 8, Color::Green(), Color::White());
    badge.AddComponent<SpriteRenderer>(Sprite::FromTexture(panel, {0.5f, 0.5f}, 64.0f));  // 2 x 2 units

    Object& title = world.CreateObject("Title");
    title.GetTransform().SetPosition({0, 2.2f, 0});
    TextMesh& text = title.AddComponent<TextMesh>();
    text.SetFont(device.DefaultFont());
    text.SetText("KORVANE <color=#ffd000>GO</color>");
    text.SetFontSize(48);
    text.SetCharacterSize(0.03f);
    text.SetAnchor(TextAnchor::MiddleCenter);

    // A screen-space camera on top, as the screens use: it clears only depth and draws its own layer.
    Object& uiCameraObject = world.CreateObject("uiCamera");
    Camera& ui = uiCameraObject.AddComponent<Camera>();
    ui.SetOrthographic(true);
    ui.SetOrthographicSize(2.0f);
    ui.SetClearFlags(CameraClearFlags::DepthOnly);
    ui.SetDepth(100.0f);
    ui.SetCullingMask(1u << 5);
    ui.SetNearClipPlane(0.0f);
    ui.SetFarClipPlane(1.0f);
    uiCameraObject.GetTransform().SetPosition({0, 0, -0.5f});
    Object& corner = world.CreateObject("Corner");
    corner.SetLayer(5);
    corner.GetTransform().SetPosition({0, -1.7f, 0});
    corner.AddComponent<SpriteRenderer>(
        Sprite::FromTexture(TextureGenerator::Solid(8, 8, Color::Yellow()), {0.5f, 0.5f}, 20.0f));  // 0.4 units

    Image shot;
    for (int frame = 0; frame < 3; ++frame) {
        window->PumpEvents(world);
        if (frame == 2) {
            device.RequestScreenshot([&shot](const Image& image) { shot = image; });
            device.RequestScreenshot(ScreenshotPath());
        }
        world.Step();
        window->Present();
    }
    ASSERT_FALSE(shot.IsEmpty());
    ASSERT_EQ(shot.Width(), device.ScreenWidth());
    ASSERT_EQ(shot.Height(), device.ScreenHeight());

    // The saved file is the same picture.
    std::ifstream file(ScreenshotPath(), std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const ImageDecodeResult decoded = Image::Decode(png, 8192);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.image.Width(), shot.Width());

    // Background at a corner of the main camera's view (away from the overlay).
    const Rgb sky = PixelAt(shot, 5, shot.Height() - 5);
    EXPECT_NEAR(sky.r, 20, 2);
    EXPECT_NEAR(sky.g, 24, 2);
    EXPECT_NEAR(sky.b, 60, 2);

    // The lit red box where the camera projects its centre.
    const Rgb red = PixelAt(shot, camera.WorldToScreenPoint({-2.5f, -0.5f, 0}));
    EXPECT_GT(red.r, 100);
    EXPECT_LT(red.g, 30);
    EXPECT_LT(red.b, 30);

    // The sprite's green centre, and its white frame near its left edge.
    const Rgb green = PixelAt(shot, camera.WorldToScreenPoint({2.5f, -0.5f, 0}));
    EXPECT_LT(green.r, 20);
    EXPECT_GT(green.g, 230);
    const Rgb frameEdge = PixelAt(shot, camera.WorldToScreenPoint({2.5f - 0.94f, -0.5f, 0}));
    EXPECT_GT(frameEdge.r, 200);
    EXPECT_GT(frameEdge.b, 200);

    // The text: inside its recorded screen rectangle many pixels differ from the sky, some are white and
    // some the tag's yellow.
    const RenderDevice::DrawRecord* drawn = device.FindDrawn("Title", "MainCamera");
    ASSERT_NE(drawn, nullptr);
    int inked = 0;
    int white = 0;
    int yellow = 0;
    for (int y = static_cast<int>(drawn->screenRect.y); y < static_cast<int>(drawn->screenRect.YMax()); ++y) {
        for (int x = static_cast<int>(drawn->screenRect.x); x < static_cast<int>(drawn->screenRect.XMax()); ++x) {
            const Rgb p = PixelAt(shot, x, y);
            inked += (std::abs(p.r - 20) + std::abs(p.g - 24) + std::abs(p.b - 60)) > 60 ? 1 : 0;
            white += p.r > 230 && p.g > 230 && p.b > 230 ? 1 : 0;
            yellow += p.r > 230 && p.g > 180 && p.b < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_GT(white, 50);
    EXPECT_GT(yellow, 20);

    // The overlay's yellow square, drawn last over the main view at the bottom centre.
    const Rgb overlay = PixelAt(shot, ui.WorldToScreenPoint({0, -1.7f, 0}));
    EXPECT_GT(overlay.r, 230);
    EXPECT_GT(overlay.g, 200);
    EXPECT_LT(overlay.b, 30);
    EXPECT_EQ(device.FindDrawn("Corner", "MainCamera"), nullptr);
}

}  // namespace
}  // namespace engine
