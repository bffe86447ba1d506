#include "data/EmbeddedDocuments.h"
#include "data/KorvaneDataLoader.h"

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// The start-up cost of the game data: a fresh loader reading and parsing both embedded documents, as the
// first access to the loader does when no archive is cached (target: under 20 ms).
namespace {

// An empty data folder of its own, so no cached archive of a real installation is read.
class EmptyDataFolder {
public:
    EmptyDataFolder()
        : path(std::filesystem::temp_directory_path() / ("korvane-config-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        engine::Paths::SetDataFolder(path);
        engine::Preferences::Default().Open(path / "prefs.json");
    }
    ~EmptyDataFolder() {
        engine::Paths::SetDataFolder({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    EmptyDataFolder(const EmptyDataFolder&) = delete;
    EmptyDataFolder& operator=(const EmptyDataFolder&) = delete;

private:
    std::filesystem::path path;
};

void BM_LoadEmbeddedDocumentsCold(benchmark::State& state) {
    engine::Log::SetEcho(false);
    EmptyDataFolder folder;
    engine::World world;
    world.GetTime().UseManualSource();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Object& object = world.CreateObject("DataLoader");
        KorvaneDataLoader& loader = object.AddComponent<KorvaneDataLoader>();
        state.ResumeTiming();

        loader.TryLoadingXMLsFromZip();
        benchmark::DoNotOptimize(loader.GetTiersCount());

        state.PauseTiming();
        if (!loader.DataIsLoaded()) {
            state.SkipWithError("the embedded documents did not load");
        }
        world.DestroyImmediate(object);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(EmbeddedDocuments::ConfigXml().size() +
                                                      EmbeddedDocuments::TranslationsXml().size()));
}
BENCHMARK(BM_LoadEmbeddedDocumentsCold)->Unit(benchmark::kMillisecond);

}  // namespace
