#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include "content/GameScenes.h"
#include "race/KorvaneGameplay.h"
#include "race/KorvaneSpawnManager.h"
#include "vehicles/PlayerAutopilot.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "engine/World.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

// The autoplayed race, frame by frame, as the headless game loop runs it (the game's scenes, the autopilot,
// a fixed frame time of 1/60 s): the wall time of one whole frame and its heap allocations once the race
// has settled, and the headless run's frames per second over a whole run to its time-out.
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Race {
public:
    Race() : dir(std::filesystem::temp_directory_path() / ("korvane-race-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        engine::Preferences::Default().Open(dir / "prefs.json");
        PlayerPersistentData::ResetInstance();
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        content::GameScenes::Register(*world);
        world->LoadScene(content::GameScenes::kFirstScene);
        engine::Object& pilot = world->CreateObject("AutoplayedRun");
        world->KeepAcrossLoads(pilot);
        pilot.AddComponent<PlayerAutopilot>().steerSeconds = 120.0f;
    }
    ~Race() {
        world.reset();
        PlayerPersistentData::ResetInstance();
        engine::Preferences::Default().Open(dir / "unused.json");
        engine::Paths::SetDataFolder({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    [[nodiscard]] bool Racing() const {
        const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        return gameplay != nullptr && gameplay->Gameplaystarted();
    }
    void Frame() { world->Step(kFrame); }

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

void BM_AutoplayedRaceFrame(benchmark::State& state) {
    Race race;
    for (int i = 0; i < 20000 && !race.Racing(); ++i) {
        race.Frame();
    }
    for (int i = 0; i < 600; ++i) {  // ten seconds of racing: every lazy buffer has its size
        race.Frame();
    }
    long framesWithAllocations = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        const std::uint64_t frameBefore = bench::Allocations().calls;
        race.Frame();
        framesWithAllocations += bench::Allocations().calls != frameBefore ? 1 : 0;
    }
    allocations.Report(state);
    state.counters["frames_with_allocs"] = bench::AllocationsCounted() ? static_cast<double>(framesWithAllocations) : -1.0;
    state.counters["racing"] = race.Racing() ? 1.0 : 0.0;
}
// 3000 frames are 50 s of racing: a stretch with a checkpoint or two in it.
BENCHMARK(BM_AutoplayedRaceFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The same frame with the road at its densest: traffic placed as fast as the spawner's spacing allows (the
// factor a turbo sets), with the live objects on the road counted.
void BM_AutoplayedRaceFrameDenseTraffic(benchmark::State& state) {
    Race race;
    for (int i = 0; i < 20000 && !race.Racing(); ++i) {
        race.Frame();
    }
    KorvaneSpawnManager* spawner = KorvaneGameplay::Instance()->GetComponent<KorvaneSpawnManager>();
    const auto dense = [spawner] { spawner->turboTrafficMultiplier = 0.002f; };
    for (int i = 0; i < 600; ++i) {  // ten seconds: the road fills up and every pool has its size
        dense();
        race.Frame();
    }
    double live = 0.0;
    std::size_t most = 0;
    // Frames where something was placed on the road or taken off it, and the allocations of the others.
    long changing = 0;
    std::uint64_t quietAllocations = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        dense();
        const std::size_t listed = spawner->ActiveOpponents().size();
        const std::int32_t spawned = spawner->RunCounters().trafficSpawned;
        const std::uint64_t before = bench::Allocations().calls;
        race.Frame();
        if (listed != spawner->ActiveOpponents().size() || spawned != spawner->RunCounters().trafficSpawned) {
            ++changing;
        } else {
            quietAllocations += bench::Allocations().calls - before;
        }
        std::size_t n = 0;
        for (const auto& handle : spawner->ActiveOpponents()) {
            n += handle.Get() != nullptr && handle.Get()->ActiveInHierarchy() ? 1 : 0;
        }
        live += static_cast<double>(n);
        most = std::max(most, n);
    }
    allocations.Report(state);
    state.counters["live_objects"] = live / static_cast<double>(state.iterations());
    state.counters["live_objects_max"] = static_cast<double>(most);
    state.counters["frames_placing"] = static_cast<double>(changing);
    const long quiet = static_cast<long>(state.iterations()) - changing;
    state.counters["allocs_per_quiet_frame"] =
        quiet > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quiet) : 0.0;
    state.counters["racing"] = race.Racing() ? 1.0 : 0.0;
}
BENCHMARK(BM_AutoplayedRaceFrameDenseTraffic)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_HeadlessRunToItsTimeOut(benchmark::State& state) {
    long frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        Race race;
        const auto start = std::chrono::steady_clock::now();
        bool started = false;
        long n = 0;
        for (; n < 21600 && !(started && !race.Racing()); ++n) {
            race.Frame();
            started = started || race.Racing();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += n;
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = static_cast<double>(frames) / seconds;
}
BENCHMARK(BM_HeadlessRunToItsTimeOut)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
