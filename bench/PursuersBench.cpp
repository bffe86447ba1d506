#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include "content/GameScenes.h"
#include "race/KorvaneEnemiesManager.h"
#include "race/KorvaneGameplay.h"
#include "race/KorvaneSpawnManager.h"
#include "vehicles/HelicopterBehaviour.h"
#include "vehicles/PlayerAutopilot.h"

#include "data/PlayerPersistentData.h"

#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "engine/World.h"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

// The autoplayed race frame with every pursuer on the road at once: a police wave of three from behind
// and the news helicopter with its spotlight following the car, over the densest traffic (the factor a
// turbo sets). The wall time of one whole frame (1/60 s of game time) and its heap allocations.
namespace {

constexpr double kFrame = 1.0 / 60.0;
using Kind = KorvaneObjectsPool::ObjectType;
using Style = PoliceBehaviourTypes::EnterStyle;

class PursuitRace {
public:
    PursuitRace() : dir(std::filesystem::temp_directory_path() / ("korvane-pursuit-bench-" + std::to_string(::getpid()))) {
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
    ~PursuitRace() {
        world.reset();
        PlayerPersistentData::ResetInstance();
        engine::Preferences::Default().Open(dir / "unused.json");
        engine::Paths::SetDataFolder({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    [[nodiscard]] static bool Racing() {
        const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        return gameplay != nullptr && gameplay->Gameplaystarted();
    }
    void Frame() { world->Step(kFrame); }

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

void BM_RaceFrameWithPursuers(benchmark::State& state) {
    PursuitRace race;
    for (int i = 0; i < 20000 && !PursuitRace::Racing(); ++i) {
        race.Frame();
    }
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
    long changing = 0;
    std::uint64_t quietAllocations = 0;
    int pursuing = 0;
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
        const engine::Object* helicopter = spawner->HelicopterOpponent();
        const auto* flight = helicopter != nullptr ? helicopter->GetComponent<HelicopterBehaviour>() : nullptr;
        pursuing += flight != nullptr && flight->CurrentState() == HelicopterBehaviour::State::Following &&
                            enemies != nullptr && spawner->RunCounters().policeSpawned == 3
                        ? 1
                        : 0;
    }
    allocations.Report(state);
    state.counters["frames_placing"] = static_cast<double>(changing);
    const long quiet = static_cast<long>(state.iterations()) - changing;
    state.counters["allocs_per_quiet_frame"] =
        quiet > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quiet) : 0.0;
    state.counters["frames_helicopter_following"] = static_cast<double>(pursuing);
    state.counters["racing"] = PursuitRace::Racing() ? 1.0 : 0.0;
}
// 600 frames: ten seconds with the helicopter following and the police holding their places.
BENCHMARK(BM_RaceFrameWithPursuers)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
