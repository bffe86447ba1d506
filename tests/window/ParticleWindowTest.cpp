#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/platform/Window.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowPixels.h"
#include "engine/scene/World.h"

// Particles through the real OpenGL path: a quad turned edge-on to the camera in its object's space still
// shows face-on, as a round dot of its colour.
namespace engine {
namespace {

using window_test::PixelAt;
using window_test::Rgb;

TEST(ParticleWindowTest, ParticlesFaceTheCamera) {
    std::unique_ptr<Window> window = Window::Open(TestWindow("Korvane particle test"));
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    RenderDevice& device = world.Service<RenderDevice>();

    Object& eye = world.CreateObject("Eye");
    eye.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetBackgroundColor(Color::Black());

    ParticleSystemSettings settings;
    settings.playOnAwake = false;
    settings.startSpeed = 0.0f;
    settings.startSize = 2.0f;
    settings.shapeRadius = 0.0f;
    settings.startColor = Color{1.0f, 0.5f, 0.0f, 1.0f};
    Object& fx = world.CreateObject("Fx");
    fx.GetTransform().SetPosition({1, 0.5f, 0});
    fx.GetTransform().SetEulerAngles({0, 90, 0});  // its own x-y plane is edge-on to the camera
    fx.AddComponent<ParticleSystem>(settings).Emit(1);

    Image shot;
    for (int frame = 0; frame < 2; ++frame) {
        window->PumpEvents(world);
        if (frame == 1) {
            device.RequestScreenshot([&shot](const Image& image) { shot = image; });
        }
        world.Step();
        window->Present();
    }
    ASSERT_FALSE(shot.IsEmpty());
    const Rgb centre = PixelAt(shot, camera.WorldToScreenPoint({1, 0.5f, 0}));
    EXPECT_GT(centre.r, 200);
    EXPECT_NEAR(centre.g, 128, 20);
    EXPECT_LT(centre.b, 30);
    // Beyond the dot's radius of one unit: background.
    const Rgb outside = PixelAt(shot, camera.WorldToScreenPoint({1, 2.0f, 0}));
    EXPECT_LT(outside.r, 10);
}

}  // namespace
}  // namespace engine
