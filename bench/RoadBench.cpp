#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "content/race/EnvironmentScene.h"
#include "core/TimeManager.h"
#include "engine/render/Camera.h"
#include "engine/math/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/World.h"
#include "race/level/LevelRoot.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTrackModified.h"

// The endless road at steady state: Europe's road driven at 90 m/s after a minute of warm-up, frame by
// frame. BM_RoadBuilderFrame times the road's own frame work (the builder's step and the runner's) and
// counts its allocations, over frames that add and drop blocks and take forks; BM_RoadDrawItems runs whole
// headless frames with a chase camera and counts what the road puts in the camera's draw list.
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 90.0f / 60.0f;

struct Road {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Object* car = nullptr;
    engine::Object* camera = nullptr;
    NeverendingPlayer* runner = nullptr;
    NeverendingTrackModified* track = nullptr;
    engine::Object* environment = nullptr;

    explicit Road(const std::string& suffix) {
        engine::Random::Seed(42);
        world->GetTime().UseManualSource();
        world->CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& levelObject = world->CreateObject("LevelRoot");
        LevelRoot& level = levelObject.AddComponent<LevelRoot>();
        level.worldBoundsMin = {-2000, -1000, -2000};
        level.worldBoundsMax = {2000, 1000, 250000};
        level.layersName = {"Road"};
        car = &world->CreateObject("Player", &levelObject);
        car->SetTag("Player");
        runner = &car->AddComponent<NeverendingPlayer>();
        camera = &world->CreateObject("MainCamera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>().SetFarClipPlane(2000.0f);
        level.Initialize();
        world->RegisterScene("scene_" + suffix,
                             [suffix](engine::World& w, engine::Scene&) { content::EnvironmentScene::Build(w, suffix); });
        world->LoadScene("scene_" + suffix, true);
        world->Step(kFrame);
        track = NeverendingTrackModified::Instance();
        environment = world->Find("Root_" + suffix);
        level.Broadcast("OnStartGame");
        // Three minutes of driving first: every cache, pool and index has met its busiest moment by then.
        for (int f = 0; f < 3 * 3600; ++f) {
            Drive();
            world->Step(kFrame);
        }
    }
    void Drive() {
        car->GetTransform().Translate({0.0f, 0.0f, kStep});
        const engine::Vector3 at = car->GetTransform().Position();
        camera->GetTransform().SetPosition({at.x, at.y + 3.4f, at.z - 8.0f});
        camera->GetTransform().LookAt({at.x, at.y + 1.2f, at.z + 14.0f});
    }
    [[nodiscard]] bool UnderEnvironment(const engine::Object* o) const {
        for (; o != nullptr; o = o->Parent()) {
            if (o == environment) {
                return true;
            }
        }
        return false;
    }
};

void BM_RoadBuilderFrame(benchmark::State& state) {
    Road road("eu");
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        road.Drive();
        road.track->Update();
        road.runner->LateUpdate();
    }
    allocations.Report(state);
    state.counters["metres"] = road.runner->TrackPos();
}
BENCHMARK(BM_RoadBuilderFrame)->Iterations(36000);

void BM_RoadDrawItems(benchmark::State& state) {
    Road road(state.range(0) == 0 ? "eu" : state.range(0) == 1 ? "ny" : state.range(0) == 2 ? "us" : "as");
    engine::RenderDevice& device = road.world->Service<engine::RenderDevice>();
    double total = 0.0;
    double most = 0.0;
    long frames = 0;
    for (auto _ : state) {
        road.Drive();
        road.world->Step(kFrame);
        double items = 0.0;
        for (const auto& pass : device.LastFrame()) {
            for (const auto& item : pass.items) {
                items += road.UnderEnvironment(item.object.Get()) ? 1.0 : 0.0;
            }
        }
        total += items;
        most = std::max(most, items);
        ++frames;
    }
    state.counters["road_items_avg"] = total / static_cast<double>(frames);
    state.counters["road_items_max"] = most;
}
BENCHMARK(BM_RoadDrawItems)->DenseRange(0, 3)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
