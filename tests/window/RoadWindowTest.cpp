#include <gtest/gtest.h>

#include "tests/window/WindowPixels.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/race/EnvironmentScene.h"
#include "content/race/MeshBuilder.h"
#include "content/race/RoadLook.h"
#include "core/TimeManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/math/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"
#include "race/level/LevelRoot.h"
#include "race/road/NeverendingPlayer.h"

// What a player sees of the road: in a real window, each environment's road from behind a car parked on
// it, the way the chase camera looks. The screenshots are kept as test artefacts.
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotDir;


constexpr int kWidth = 960;
constexpr int kHeight = 600;
constexpr float kCarZ = 40.0f;

// A parked car of plain boxes: the game's cars are another part's.
void ParkedCar(engine::World& world, engine::Object& parent) {
    content::MeshBuilder m;
    const engine::Color paint{0.75f, 0.08f, 0.06f, 1.0f};
    m.Block({0.0f, 0.35f, 0.0f}, {1.9f, 0.7f, 4.4f}, paint);
    m.Block({0.0f, 1.05f, -0.3f}, {1.7f, 0.6f, 2.2f}, {0.12f, 0.14f, 0.18f, 1.0f});
    for (const float x : {-0.9f, 0.9f}) {
        for (const float z : {-1.4f, 1.4f}) {
            m.Block({x, 0.0f, z}, {0.3f, 0.7f, 0.7f}, {0.05f, 0.05f, 0.05f, 1.0f});
        }
    }
    engine::Object& car = world.CreateObject("ParkedCar", &parent);
    car.GetTransform().SetPosition({0.0f, 0.0f, kCarZ});
    car.AddComponent<engine::MeshRenderer>(m.Build(), engine::Material::Default());
}

class RoadWindowTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RoadWindowTest, TheRoadReadsAsARoadBehindAParkedCar) {
    const std::string suffix = GetParam();
    engine::WindowSettings settings;
    settings.title = "Korvane road";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.vsync = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    engine::Random::Seed(11);
    engine::World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    world.CreateObject("TimeManager").AddComponent<TimeManager>();
    engine::Object& levelObject = world.CreateObject("LevelRoot");
    LevelRoot& level = levelObject.AddComponent<LevelRoot>();
    level.worldBoundsMin = {-2000, -1000, -2000};
    level.worldBoundsMax = {2000, 1000, 250000};
    level.layersName = {"Road"};
    // The road follows this runner; it stands where the car is parked.
    engine::Object& runnerObject = world.CreateObject("Player", &levelObject);
    runnerObject.SetTag("Player");
    runnerObject.GetTransform().SetPosition({0.0f, 0.0f, kCarZ});
    runnerObject.AddComponent<NeverendingPlayer>();
    ParkedCar(world, levelObject);

    engine::Object& cameraObject = world.CreateObject("MainCamera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.0f, 3.4f, kCarZ - 8.0f});
    cameraObject.GetTransform().LookAt({0.0f, 1.2f, kCarZ + 14.0f});
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetFarClipPlane(2000.0f);
    camera.SetFieldOfView(60.0f);

    world.RegisterScene("scene_" + suffix,
                        [suffix](engine::World& w, engine::Scene&) { content::EnvironmentScene::Build(w, suffix); });
    world.LoadScene("scene_" + suffix, true);
    world.Step();
    level.Broadcast("OnStartGame");

    engine::Image shot;
    const std::filesystem::path path = ScreenshotDir() / ("korvane_road_" + suffix + ".png");
    for (int frame = 0; frame < 20; ++frame) {
        window->PumpEvents(world);
        if (frame == 19) {
            device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
            device.RequestScreenshot(path);
        }
        world.Step();
        window->Present();
    }
    ASSERT_FALSE(shot.IsEmpty());
    const int w = shot.Width();
    const int h = shot.Height();

    // The asphalt: grey pixels (channels close together, mid brightness) fill most of the lower half.
    int grey = 0;
    int samples = 0;
    for (int y = 0; y < h / 2; y += 4) {
        for (int x = w / 4; x < 3 * w / 4; x += 4) {
            const Rgb p = PixelAt(shot, x, y);
            const int hi = std::max({p.r, p.g, p.b});
            const int lo = std::min({p.r, p.g, p.b});
            grey += (hi - lo < 40 && hi > 50 && hi < 200) ? 1 : 0;
            ++samples;
        }
    }
    EXPECT_GT(grey, samples / 2) << "asphalt";

    // Lane lines, found by brightness against the asphalt beside them at the same distance.
    const auto brightness = [&](float x, float z) {
        const engine::Vector3 at = camera.WorldToScreenPoint({x, 0.0f, z});
        const Rgb p = PixelAt(shot, std::clamp(static_cast<int>(at.x), 0, w - 1), std::clamp(static_cast<int>(at.y), 0, h - 1));
        return p.r + p.g + p.b;
    };
    const float edge = 8.75f - content::RoadLook::kEdgeLineInset - content::RoadLook::kEdgeLineWidth * 0.5f;
    for (const float z : {kCarZ + 10.0f, kCarZ + 25.0f, kCarZ + 45.0f}) {
        for (const float side : {-1.0f, 1.0f}) {
            EXPECT_GT(brightness(side * edge, z) - brightness(side * 6.5f, z), 90) << "solid edge line at z " << z;
        }
    }
    // Dashes: along each line between lanes, paint and bare asphalt take turns (the outer two: the parked
    // car hides the inner ones near it).
    for (const float x : {content::RoadLook::DividerAcross(1) - 8.75f, content::RoadLook::DividerAcross(4) - 8.75f}) {
        int turns = 0;
        bool painted = false;
        for (float z = kCarZ + 6.0f; z < kCarZ + 45.0f; z += 0.25f) {
            const bool now = brightness(x, z) - brightness(x + 1.5f, z) > 90;
            turns += now != painted ? 1 : 0;
            painted = now;
        }
        EXPECT_GE(turns, 4) << "dashed line at x " << x;
    }
    // The road narrows towards the horizon.
    const float nearGap = camera.WorldToScreenPoint({edge, 0, kCarZ + 10.0f}).x - camera.WorldToScreenPoint({-edge, 0, kCarZ + 10.0f}).x;
    const float farGap = camera.WorldToScreenPoint({edge, 0, kCarZ + 200.0f}).x - camera.WorldToScreenPoint({-edge, 0, kCarZ + 200.0f}).x;
    EXPECT_LT(farGap * 4.0f, nearGap);

    // Sky at the top centre, scenery beside the road (not asphalt-grey, not sky) on both sides.
    const content::EnvironmentLook& look = content::RoadLook::For(suffix);
    const Rgb top = PixelAt(shot, w / 2, h - 3);
    EXPECT_NEAR(top.b, static_cast<int>(look.skyZenith.b * 255.0f), 40) << "sky";
    // Scenery drawn on both sides: the blocks' scenery meshes cover the left and the right quarter of the
    // picture above the road.
    bool left = false;
    bool right = false;
    for (const auto& pass : device.LastFrame()) {
        for (const auto& item : pass.items) {
            if (item.ObjectName() != "SceneryLeft" && item.ObjectName() != "SceneryRight") {
                continue;
            }
            const bool high = item.screenRect.YMax() > static_cast<float>(h) * 0.55f;
            left = left || (high && item.screenRect.x < static_cast<float>(w) * 0.25f);
            right = right || (high && item.screenRect.XMax() > static_cast<float>(w) * 0.75f);
        }
    }
    EXPECT_TRUE(left) << "scenery on the left";
    EXPECT_TRUE(right) << "scenery on the right";
    RecordProperty("screenshot", path.string());
}

INSTANTIATE_TEST_SUITE_P(Environments, RoadWindowTest, ::testing::Values("eu", "ny", "us", "as"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
