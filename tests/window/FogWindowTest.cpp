#include "engine/platform/Window.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

// Linear fog drawn for real: the far one of two like boxes takes on the camera's background colour, the
// near one keeps its own, and without fog both look alike.
namespace engine {
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotPath;

double Distance(Rgb a, Rgb b) {
    return std::sqrt(static_cast<double>((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
}

TEST(FogWindowTest, AFarObjectFadesTowardsTheBackgroundColour) {
    std::unique_ptr<Window> window = Window::Open(TestWindow("Korvane fog test"));
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    RenderDevice& device = world.Service<RenderDevice>();

    const Color sky = Color::FromBytes(40, 120, 220);
    const Rgb skyRgb{40, 120, 220};
    Object& eye = world.CreateObject("Camera");
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetBackgroundColor(sky);
    camera.SetFog(10.0f, 70.0f);

    // Two red boxes facing the camera alike, one near and one far; the far one is scaled up so both cover
    // as much of the view.
    const auto box = [&world](const char* name, float x, float z) {
        Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition({x, 0, z});
        o.GetTransform().SetLocalScale(Vector3::One() * (z * 0.1f));
        o.AddComponent<MeshRenderer>(PrimitiveType::Box).GetMaterial().color = Color::Red();
    };
    box("Near", -0.8f, 8.0f);
    box("Far", 6.0f, 60.0f);

    const auto shoot = [&](const char* file) {
        Image shot;
        for (int frame = 0; frame < 2; ++frame) {
            window->PumpEvents(world);
            if (frame == 1) {
                device.RequestScreenshot([&shot](const Image& image) { shot = image; });
                device.RequestScreenshot(ScreenshotPath(file));
            }
            world.Step();
            window->Present();
        }
        return shot;
    };
    const Image fogged = shoot("korvane_fog.png");
    ASSERT_FALSE(fogged.IsEmpty());
    const Vector3 nearCentre = camera.WorldToScreenPoint({-0.8f, 0, 8.0f - 0.4f});
    const Vector3 farCentre = camera.WorldToScreenPoint({6.0f, 0, 60.0f - 3.0f});
    const Rgb nearFogged = PixelAt(fogged, nearCentre);
    const Rgb farFogged = PixelAt(fogged, farCentre);

    camera.ClearFog();
    const Image clear = shoot("korvane_no_fog.png");
    ASSERT_FALSE(clear.IsEmpty());
    const Rgb nearClear = PixelAt(clear, nearCentre);
    const Rgb farClear = PixelAt(clear, farCentre);

    // Without fog the two faces are the same red; with it the far one (5/6 of the way in) is mostly sky,
    // the near one (before the start) unchanged.
    EXPECT_LT(Distance(nearClear, farClear), 6.0);
    EXPECT_GT(nearClear.r, 100);
    EXPECT_LT(Distance(nearFogged, nearClear), 3.0);
    EXPECT_LT(Distance(farFogged, skyRgb), 0.35 * Distance(farClear, skyRgb));
    EXPECT_GT(Distance(farFogged, skyRgb), 0.05 * Distance(farClear, skyRgb));  // not wholly gone yet
}

}  // namespace
}  // namespace engine
