#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/AutoplayedRace.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"

// Drawn frames of one camera at 960 x 640. Headless, the device only builds its draw list; with a display,
// the frame is drawn and presented in a real window (Mesa's software OpenGL under Xvfb). The sized benches
// put N boxes in view (named as pooled road objects are, longer than a short-string buffer) and report the
// cost per drawn object; the mixed one is a busy race frame of boxes and texts. The race one is the game's
// own race in the window.
namespace {

constexpr int kColumns = 40;

engine::Object& MakeCamera(engine::World& world) {
    engine::Object& eye = world.CreateObject("MainCamera");
    eye.GetTransform().SetPosition({0.0f, 12.0f, -40.0f});
    eye.GetTransform().SetEulerAngles({15.0f, 0.0f, 0.0f});
    eye.AddComponent<engine::Camera>();
    return eye;
}

/// N boxes in a grid that the camera sees whole: 40 across, rows going away from it.
void BuildBoxes(engine::World& world, int count) {
    MakeCamera(world);
    for (int i = 0; i < count; ++i) {
        engine::Object& box = world.CreateObject("TrafficVehicle_" + std::to_string(i) + "_body");
        const float x = (static_cast<float>(i % kColumns) - kColumns / 2.0f) * 1.5f;
        const float z = static_cast<float>(i / kColumns) * 2.0f;
        box.GetTransform().SetPosition({x, 0.0f, z});
        box.GetTransform().SetEulerAngles({0.0f, static_cast<float>(i * 7 % 90), 0.0f});
        auto& renderer = box.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
        renderer.GetMaterial().color = engine::Color::FromBytes(60 + i % 190, 90 + i * 3 % 160, 200 - i % 150);
    }
}

void ReportDrawn(benchmark::State& state, const engine::RenderDevice& device) {
    const double drawn = static_cast<double>(device.LastFrame().front().items.size());
    state.counters["drawn"] = drawn;
    state.counters["per object"] = benchmark::Counter(drawn, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

// A few more frames after the timed ones, with each allocation put down to whoever asked for it: "own" are
// this program's (game, engine, our OpenGL renderer), "driver" those the libraries make inside our calls
// (Mesa's OpenGL, X11, SDL). The split walks the stack of each allocation, so it stays out of the timing.
// With Mesa's software renderer (llvmpipe) the driver's are, traced: one per draw call inside glDrawElements
// (its vertex stage's output, sized by the mesh), 64 KB blocks for the frame's binned triangles (freed when
// the frame is rasterised), a small one per buffer refilled with glBufferSubData, and the window system's
// replies to the drawable's size query at the frame's first clear and at the swap.
template <typename DrawOneFrame>
void ReportWhoAllocates(benchmark::State& state, DrawOneFrame&& frame) {
    constexpr int kFrames = 30;
    const bench::CallerSplit split;
    for (int i = 0; i < kFrames; ++i) {
        frame();
    }
    const bool counted = bench::AllocationsCounted();
    state.counters["own allocs/frame"] = counted ? static_cast<double>(split.Own()) / kFrames : -1.0;
    state.counters["driver allocs/frame"] = counted ? static_cast<double>(split.Library()) / kFrames : -1.0;
}

std::unique_ptr<engine::Window> OpenBenchWindow(benchmark::State& state) {
    engine::WindowSettings settings;
    settings.title = "Korvane render bench";
    settings.vsync = false;  // the frame's own cost, not the display's rate
    std::unique_ptr<engine::Window> window =
        engine::Window::DisplayAvailable() ? engine::Window::Open(settings) : nullptr;
    if (window == nullptr) {
        state.SkipWithError("no display to open a window on (run under xvfb-run)");
    }
    return window;
}

void BM_DrawnFrameHeadless(benchmark::State& state) {
    engine::World world;
    world.GetTime().UseManualSource();
    BuildBoxes(world, static_cast<int>(state.range(0)));
    world.Step();
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    device.OnDraw();  // the first frame sizes the device's storage
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        device.OnDraw();
        benchmark::DoNotOptimize(device.LastFrame().data());
    }
    allocations.Report(state);
    ReportDrawn(state, device);
}
BENCHMARK(BM_DrawnFrameHeadless)->Arg(250)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrameOpenGl(benchmark::State& state) {
    std::unique_ptr<engine::Window> window = OpenBenchWindow(state);
    if (window == nullptr) {
        return;
    }
    engine::World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    BuildBoxes(world, static_cast<int>(state.range(0)));
    window->PumpEvents(world);
    world.Step();
    window->Present();  // the first frame uploads meshes, textures and the font atlas
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    const auto frame = [&] {
        window->PumpEvents(world);
        device.OnDraw();
        window->Present();
    };
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        frame();
    }
    allocations.Report(state);
    ReportWhoAllocates(state, frame);
    ReportDrawn(state, device);
}
BENCHMARK(BM_DrawnFrameOpenGl)->Arg(250)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own race in the window at 960 x 640, as the game loop runs it (every frame one step of 1/60 s,
// the autopilot driving): ten seconds of racing headless, two seconds in the window for the uploads, then
// the timed frames, each one whole frame (events, the world's step with its drawing, presenting). With
// KORVANE_BENCH_SHOT=<file.png>, the frame after them is kept as a picture (the same frame every run).
void BM_AutoplayedRaceFrameOpenGl(benchmark::State& state) {
    std::unique_ptr<engine::Window> window = OpenBenchWindow(state);
    if (window == nullptr) {
        return;
    }
    bench::AutoplayedRace race("race-window");
    race.UntilRacing();
    for (int i = 0; i < 600; ++i) {
        race.Frame();
    }
    window->Attach(race.World());
    const auto frame = [&] {
        window->PumpEvents(race.World());
        race.Frame();
        window->Present();
    };
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    long framesWithAllocations = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        const std::uint64_t before = bench::Allocations().calls;
        frame();
        framesWithAllocations += bench::Allocations().calls != before ? 1 : 0;
    }
    allocations.Report(state);
    state.counters["frames_with_allocs"] =
        bench::AllocationsCounted() ? static_cast<double>(framesWithAllocations) : -1.0;
    ReportWhoAllocates(state, frame);
    std::size_t drawn = 0;  // under every camera
    for (const auto& camera : race.World().Service<engine::RenderDevice>().LastFrame()) {
        drawn += camera.items.size();
    }
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["racing"] = race.Racing() ? 1.0 : 0.0;
    if (const char* shot = std::getenv("KORVANE_BENCH_SHOT"); shot != nullptr && shot[0] != '\0') {
        race.World().Service<engine::RenderDevice>().RequestScreenshot(std::filesystem::path(shot));
        frame();
    }
}
BENCHMARK(BM_AutoplayedRaceFrameOpenGl)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// A busy race frame: 600 boxes (road pieces, traffic, scenery) and 150 texts (labels, scores, markers).
void BM_RenderFrameHeadless(benchmark::State& state) {
    engine::World world;
    world.GetTime().UseManualSource();
    MakeCamera(world);
    for (int i = 0; i < 600; ++i) {
        engine::Object& box = world.CreateObject("Box" + std::to_string(i));
        const float x = static_cast<float>(i % 30) * 2.5f - 36.0f;
        const float z = static_cast<float>(i / 30) * 4.0f;
        box.GetTransform().SetPosition({x, 0.0f, z});
        box.GetTransform().SetEulerAngles({0.0f, static_cast<float>(i * 7 % 90), 0.0f});
        box.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
    }
    const std::shared_ptr<engine::Font> font = world.Service<engine::RenderDevice>().DefaultFont();
    for (int i = 0; i < 150; ++i) {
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
    world.Step();  // wakes everything and lays the texts out once
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    device.OnDraw();
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        device.OnDraw();
        benchmark::DoNotOptimize(device.LastFrame().data());
    }
    allocations.Report(state);
    state.counters["drawn"] = static_cast<double>(device.LastFrame().front().items.size());
}
BENCHMARK(BM_RenderFrameHeadless)->Unit(benchmark::kMicrosecond);

// Taking one renderer out of a scene of N and putting it back (a pooled object going back and out again),
// and the cost per object of tearing a whole scene of N down.
void BM_RendererOffAndOnInSceneOf(benchmark::State& state) {
    engine::World world;
    world.GetTime().UseManualSource();
    BuildBoxes(world, static_cast<int>(state.range(0)));
    world.Step();
    std::vector<engine::Renderer*> renderers;
    for (engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
        renderers.push_back(r);
    }
    std::size_t next = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        engine::Renderer& r = *renderers[next];
        next = (next + 997) % renderers.size();
        r.SetEnabled(false);
        r.SetEnabled(true);
    }
    allocations.Report(state);
}
BENCHMARK(BM_RendererOffAndOnInSceneOf)->Arg(250)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_SceneTeardownPerObject(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        BuildBoxes(*world, count);
        world->Step();
        state.ResumeTiming();
        world.reset();
    }
    state.counters["per object"] = benchmark::Counter(static_cast<double>(count),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneTeardownPerObject)->Arg(250)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
