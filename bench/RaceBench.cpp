#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/AutoplayedRace.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"

#include <algorithm>
#include <chrono>

// The autoplayed race, frame by frame, as the headless game loop runs it (the game's scenes, the autopilot,
// a fixed frame time of 1/60 s): the wall time of one whole frame and its heap allocations once the race
// has settled, and the headless run's frames per second over a whole run to its time-out.
namespace {

using Race = bench::AutoplayedRace;

void BM_AutoplayedRaceFrame(benchmark::State& state) {
    Race race("race");
    race.UntilRacing();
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
    Race race("race");
    race.UntilRacing();
    KorvaneSpawnManager* spawner = KorvaneGameplay::Instance()->GetComponent<KorvaneSpawnManager>();
    const auto dense = [spawner] { spawner->turboTrafficMultiplier = 0.002f; };
    for (int i = 0; i < 600; ++i) {  // ten seconds: the road fills up and every pool has its size
        dense();
        race.Frame();
    }
    double live = 0.0;
    std::size_t most = 0;
    bench::PlacingFrames placing(*spawner);
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        dense();
        placing.Before();
        race.Frame();
        placing.After();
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
    placing.Report(state);
    state.counters["racing"] = race.Racing() ? 1.0 : 0.0;
}
BENCHMARK(BM_AutoplayedRaceFrameDenseTraffic)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The whole run, and the heap allocations of its racing frames after the first ten seconds of racing (every
// checkpoint, truck, special vehicle and pick-up of the run's events is in them; the start-up is not).
void BM_HeadlessRunToItsTimeOut(benchmark::State& state) {
    long frames = 0;
    double seconds = 0.0;
    long racingFrames = 0;
    long framesWithAllocations = 0;
    std::uint64_t racingAllocations = 0;
    for (auto _ : state) {
        Race race("race");
        const auto start = std::chrono::steady_clock::now();
        bool started = false;
        long racing = 0;
        long n = 0;
        for (; n < 21600 && !(started && !race.Racing()); ++n) {
            const std::uint64_t before = bench::Allocations().calls;
            race.Frame();
            started = started || race.Racing();
            if (race.Racing() && ++racing > 600) {
                const std::uint64_t made = bench::Allocations().calls - before;
                ++racingFrames;
                racingAllocations += made;
                framesWithAllocations += made > 0 ? 1 : 0;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += n;
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = static_cast<double>(frames) / seconds;
    const bool counted = bench::AllocationsCounted() && racingFrames > 0;
    state.counters["racing_frames"] = static_cast<double>(racingFrames);
    state.counters["allocs_per_racing_frame"] =
        counted ? static_cast<double>(racingAllocations) / static_cast<double>(racingFrames) : -1.0;
    state.counters["racing_frames_with_allocs"] = counted ? static_cast<double>(framesWithAllocations) : -1.0;
}
BENCHMARK(BM_HeadlessRunToItsTimeOut)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
