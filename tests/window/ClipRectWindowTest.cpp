#include "engine/platform/Window.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

// Clip rectangles drawn for real: a renderer covering the whole view shows only inside its rectangle, and
// the renderers drawn after it are not clipped by it.
namespace engine {
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotPath;

bool IsColour(Rgb c, int r, int g, int b) {
    return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
}

TEST(ClipRectWindowTest, PixelsOutsideTheClipRectangleAreNotDrawn) {
    std::unique_ptr<Window> window = Window::Open(TestWindow("Korvane clip test"));
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    RenderDevice& device = world.Service<RenderDevice>();

    Object& eye = world.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 0, -1});
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetBackgroundColor(Color::Black());

    // Two sheets over the whole view, one behind the other; each has its own clip rectangle, and a small
    // unclipped square is drawn last.
    const auto sheet = [&world](const char* name, Color colour, float z, int order) -> SpriteRenderer& {
        Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition({0, 0, z});
        SpriteRenderer& s = o.AddComponent<SpriteRenderer>(
            Sprite::FromTexture(TextureGenerator::Solid(4, 4, colour), {0.5f, 0.5f}, 0.1f));  // 40 x 40 units
        s.SetSortingOrder(order);
        return s;
    };
    SpriteRenderer& red = sheet("Red", Color::Red(), 1.0f, 0);
    SpriteRenderer& green = sheet("Green", Color::Green(), 0.5f, 1);
    Object& square = world.CreateObject("Blue");
    square.GetTransform().SetPosition({0, 0, 0});
    SpriteRenderer& blue = square.AddComponent<SpriteRenderer>(
        Sprite::FromTexture(TextureGenerator::Solid(4, 4, Color::Blue()), {0.5f, 0.5f}, 4.0f));  // 1 x 1 unit
    blue.SetSortingOrder(2);

    const Rect redClip{40, 60, 200, 120};
    const Rect greenClip{400, 250, 100, 100};
    red.SetClipRect(redClip);
    green.SetClipRect(greenClip);

    Image shot;
    for (int frame = 0; frame < 3; ++frame) {
        window->PumpEvents(world);
        if (frame == 2) {
            device.RequestScreenshot([&shot](const Image& image) { shot = image; });
            device.RequestScreenshot(ScreenshotPath("korvane_clip_rect.png"));
        }
        world.Step();
        window->Present();
    }
    ASSERT_FALSE(shot.IsEmpty());
    ASSERT_EQ(shot.Width(), device.ScreenWidth());

    // Every pixel of the screen: red exactly inside the red rectangle, green inside the green one, blue in
    // the middle square, black everywhere else.
    const Vector3 centre = camera.WorldToScreenPoint({0, 0, 0});
    const float half = 0.5f * static_cast<float>(device.ScreenHeight()) / 10.0f;
    const Rect blueRect{centre.x - half, centre.y - half, 2.0f * half, 2.0f * half};
    int wrong = 0;
    for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < shot.Width(); ++x) {
            const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            if (std::abs(p.x - blueRect.x) < 2 || std::abs(p.x - blueRect.XMax()) < 2 ||
                std::abs(p.y - blueRect.y) < 2 || std::abs(p.y - blueRect.YMax()) < 2) {
                continue;  // the square's own anti-aliased edge
            }
            const Rgb c = PixelAt(shot, x, y);
            const bool ok = blueRect.Contains(p)    ? IsColour(c, 0, 0, 255)
                            : redClip.Contains(p)   ? IsColour(c, 255, 0, 0)
                            : greenClip.Contains(p) ? IsColour(c, 0, 255, 0)
                                                    : IsColour(c, 0, 0, 0);
            wrong += ok ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace engine
