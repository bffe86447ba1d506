#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/AutoplayedRace.h"

#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "vehicles/HelicopterBehaviour.h"

#include <algorithm>
#include <cstddef>

// The autoplayed race frame with every pursuer on the road at once: a police wave of three from behind
// and the news helicopter with its spotlight following the car, over the densest traffic (the factor a
// turbo sets). The wall time of one whole frame (1/60 s of game time) and its heap allocations.
namespace {

using Kind = KorvaneObjectsPool::ObjectType;
using Style = PoliceBehaviourTypes::EnterStyle;

void BM_RaceFrameWithPursuers(benchmark::State& state) {
    bench::AutoplayedRace race("pursuit");
    race.UntilRacing();
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    KorvaneSpawnManager* spawner = gameplay->GetComponent<KorvaneSpawnManager>();
    KorvaneEnemiesManager* enemies = gameplay->GetComponent<KorvaneEnemiesManager>();
    // The run keeps going for the whole measurement, and the schedules order nothing of their own.
    enemies->SetNextPoliceDistance(-1.0f);
    enemies->SetNextHelicopterDistance(-1.0f);
    const auto dense = [spawner, gameplay] {
        spawner->turboTrafficMultiplier = 0.002f;
        gameplay->SetGameplayTime(100.0f);
    };
    spawner->ActivateBadGuy({Kind::Helicopter, Style::FromBehind, 0});
    for (int i = 0; i < 300; ++i) {  // the helicopter flies in and its spotlight comes on
        dense();
        race.Frame();
    }
    spawner->ActivateBadGuy({Kind::Police, Style::FromBehind, 3});
    for (int i = 0; i < 300; ++i) {  // the police overtake and every pool has its size
        dense();
        race.Frame();
    }
    bench::PlacingFrames placing(*spawner);
    int pursuing = 0;
    double live = 0.0;
    std::size_t most = 0;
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
        const engine::Object* helicopter = spawner->HelicopterOpponent();
        const auto* flight = helicopter != nullptr ? helicopter->GetComponent<HelicopterBehaviour>() : nullptr;
        pursuing += flight != nullptr && flight->CurrentState() == HelicopterBehaviour::State::Following &&
                            enemies != nullptr && spawner->RunCounters().policeSpawned == 3
                        ? 1
                        : 0;
    }
    allocations.Report(state);
    state.counters["live_objects"] = live / static_cast<double>(state.iterations());
    state.counters["live_objects_max"] = static_cast<double>(most);
    placing.Report(state);
    state.counters["frames_helicopter_following"] = static_cast<double>(pursuing);
    state.counters["racing"] = bench::AutoplayedRace::Racing() ? 1.0 : 0.0;
}
// 600 frames: ten seconds with the helicopter following and the police holding their places.
BENCHMARK(BM_RaceFrameWithPursuers)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
