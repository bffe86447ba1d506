#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/RenderDevice.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/Window.h"
#include "engine/World.h"

// A busy race frame: 600 boxes (road pieces, traffic, scenery) and 150 texts (labels, scores, markers) in
// view of one camera at 960 x 640. Headless, the device only builds its draw list; with a display, the
// frame is drawn and presented in a real window (Mesa's software OpenGL under Xvfb).
namespace {

constexpr int kBoxes = 600;
constexpr int kTexts = 150;

void BuildScene(engine::World& world) {
    engine::Object& eye = world.CreateObject("MainCamera");
    eye.GetTransform().SetPosition({0.0f, 12.0f, -40.0f});
    eye.GetTransform().SetEulerAngles({15.0f, 0.0f, 0.0f});
    eye.AddComponent<engine::Camera>();

    for (int i = 0; i < kBoxes; ++i) {
        engine::Object& box = world.CreateObject("Box" + std::to_string(i));
        const float x = static_cast<float>(i % 30) * 2.5f - 36.0f;
        const float z = static_cast<float>(i / 30) * 4.0f;
        box.GetTransform().SetPosition({x, 0.0f, z});
        box.GetTransform().SetEulerAngles({0.0f, static_cast<float>(i * 7 % 90), 0.0f});
        auto& renderer = box.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
        renderer.GetMaterial().color = engine::Color::FromBytes(60 + i % 190, 90 + i * 3 % 160, 200 - i % 150);
    }
    const std::shared_ptr<engine::Font> font = world.Service<engine::RenderDevice>().DefaultFont();
    for (int i = 0; i < kTexts; ++i) {
        engine::Object& label = world.CreateObject("Text" + std::to_string(i));
        const float x = static_cast<float>(i % 15) * 5.0f - 35.0f;
        const float y = 3.0f + static_cast<float>(i / 15) * 1.5f;
        label.GetTransform().SetPosition({x, y, 10.0f});
        auto& text = label.AddComponent<engine::TextMesh>();
        text.SetFont(font);
        text.SetFontSize(32);
        text.SetCharacterSize(0.03f);
        text.SetAnchor(engine::TextAnchor::MiddleCenter);
        text.SetText("Score " + std::to_string(1000 + i * 37));
    }
}

void BM_RenderFrameHeadless(benchmark::State& state) {
    engine::World world;
    world.GetTime().UseManualSource();
    BuildScene(world);
    world.Step();  // wakes everything and lays the texts out once
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    for (auto _ : state) {
        device.OnDraw();
        benchmark::DoNotOptimize(device.LastFrame().data());
    }
    state.counters["drawn"] = static_cast<double>(device.LastFrame().front().items.size());
}
BENCHMARK(BM_RenderFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameOpenGl(benchmark::State& state) {
    engine::WindowSettings settings;
    settings.title = "Korvane render bench";
    settings.vsync = false;
    std::unique_ptr<engine::Window> window =
        engine::Window::DisplayAvailable() ? engine::Window::Open(settings) : nullptr;
    if (window == nullptr) {
        state.SkipWithError("no display to open a window on (run under xvfb-run)");
        return;
    }
    engine::World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    BuildScene(world);
    window->PumpEvents(world);
    world.Step();
    window->Present();  // the first frame uploads meshes, textures and the font atlas
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    for (auto _ : state) {
        window->PumpEvents(world);
        device.OnDraw();
        window->Present();
    }
    state.counters["drawn"] = static_cast<double>(device.LastFrame().front().items.size());
    state.counters["width"] = device.ScreenWidth();
}
BENCHMARK(BM_RenderFrameOpenGl)->Unit(benchmark::kMillisecond);

}  // namespace
