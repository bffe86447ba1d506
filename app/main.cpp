#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "content/GameScenes.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Window.h"
#include "engine/World.h"

namespace {

struct Options {
    bool headless = false;
    long frames = 0;  // 0: until quit
    std::optional<std::uint32_t> seed;
    std::string dataDir;
};

bool ParseNumber(std::string_view text, long& out) {
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

void Usage() {
    std::fprintf(stderr, "usage: korvane [--headless] [--frames N] [--seed S] [--data-dir DIR]\n");
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" && hasValue && ParseNumber(argv[i + 1], n) && n >= 0) {
            o.frames = n;
            ++i;
        } else if (a == "--seed" && hasValue && ParseNumber(argv[i + 1], n) && n >= 0 && n <= 0xFFFFFFFFL) {
            o.seed = static_cast<std::uint32_t>(n);
            ++i;
        } else if (a == "--data-dir" && hasValue) {
            o.dataDir = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    if (!options->dataDir.empty()) {
        engine::Paths::SetDataFolder(options->dataDir);
    }
    engine::Log::SetFile(engine::Paths::DataFolder() / "korvane.log");
    const std::uint32_t seed = options->seed.value_or(static_cast<std::uint32_t>(std::random_device{}()));
    engine::Random::Seed(seed);
    engine::Application::InstallSignalHandlers();
    // The preference store is written at every normal exit, as a phone engine does when the app closes.
    engine::Application::AddQuitHook([] { engine::Preferences::Default().Save(); });

    engine::World world;
    content::GameScenes::Register(world);
    world.LoadScene(content::GameScenes::kFirstScene);

    std::unique_ptr<engine::Window> window = options->headless ? nullptr : engine::Window::Open();
    if (window == nullptr) {
        if (!options->headless) {
            engine::Log::Info("Korvane", "no display; running headless");
        }
        constexpr double kFrameTime = 1.0 / 60.0;
        const long frames = engine::Application::RunHeadless(world, options->frames, kFrameTime);
        std::printf("korvane: headless run of %ld frames, %.2f s of game time, seed %u\n", frames,
                    world.GetTime().ScaledTime(), seed);
        return 0;
    }

    window->Attach(world);
    world.Service<engine::Audio>().UseDeviceOutput();
    long frames = 0;
    while (!engine::Application::QuitRequested() && (options->frames == 0 || frames < options->frames)) {
        window->PumpEvents(world);
        world.Frame();
        window->Present();
        ++frames;
    }
    engine::Application::RunQuitHooks(world);
    return 0;
}
