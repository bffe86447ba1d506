#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/AllocationCounter.h"
#include "content/GameScenes.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "data/EncryptedPlayerPrefs.h"

// The running game's steady frame: the application's own scenes, loaded as a headless run loads them
// (start-up, the main scene, the first environment), then one frame of the real loop per iteration at
// 60 frames a second, drawing included (headless draw lists). Whatever the game puts in its scenes is
// measured; nothing here models it.
namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kSettleFrames = 600;  // ten seconds: loading, the first screens and their animations

void BM_GameSteadyFrameHeadless(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    engine::Paths::SetDataFolder(data);
    engine::Log::SetEcho(false);
    engine::Random::Seed(7);
    {
        engine::World world;
        content::GameScenes::Register(world);
        EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
        world.LoadScene(content::GameScenes::kFirstScene);
        for (int i = 0; i < kSettleFrames; ++i) {
            world.Step(kFrameTime);
        }
        world.Service<engine::Audio>().Clips().FinishSynthesis();  // start-up's background sounds are made
        const bench::AllocationScope allocations;
        for (auto _ : state) {
            world.Step(kFrameTime);
        }
        allocations.Report(state);
        std::size_t objects = 0;
        world.ForEachObject([&objects](engine::Object&) { ++objects; });
        state.counters["active objects"] = static_cast<double>(objects);
    }
    engine::Log::SetEcho(true);
    std::filesystem::remove_all(data);
}
// 1800 frames (30 s) after the ten seconds of settling: the first race's display, its labels and flyers.
BENCHMARK(BM_GameSteadyFrameHeadless)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace
