/*
 * Runs the whole game in a world of its own, with throwaway saves, until a race is under way, and
 * sorts measured frames by whether the spawner changed anything in them. The constructor redirects
 * state shared by the whole process (data folder, preferences, player data) before the world
 * exists, and the destructor undoes it after the world is gone, so one instance at a time.
 * PlacingFrames keeps a snapshot from Before to After, so the two must be called as a pair around
 * each timed frame for Report's subtraction to hold.
 */
#include "bench/AutoplayedRace.h"

#include "bench/AllocationCounter.h"

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "vehicles/PlayerAutopilot.h"
#include "app/MenuAutopilot.h"

#include "data/PlayerPersistentData.h"

#include "engine/audio/Audio.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "data/EncryptedPlayerPrefs.h"

#include <string>

#include <unistd.h>

namespace bench {

AutoplayedRace::AutoplayedRace(std::string_view name)
    : dir(std::filesystem::temp_directory_path() /
          ("korvane-" + std::string(name) + "-bench-" + std::to_string(::getpid()))) {
    // Process ids are reused, so a folder of the same name may remain from an earlier run; its
    // saves must not be read.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Paths::SetDataFolder(dir);
    engine::Preferences::Default().Open(dir / "prefs.json");
    PlayerPersistentData::ResetInstance();
    world = std::make_unique<engine::World>();
    world->GetTime().UseManualSource();
    content::GameScenes::Register(*world);
    EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
    world->LoadScene(content::GameScenes::kFirstScene);
    engine::Object& pilot = world->CreateObject("AutoplayedRun");
    world->KeepAcrossLoads(pilot);
    pilot.AddComponent<PlayerAutopilot>().steerSeconds = 120.0f;
    pilot.AddComponent<app::MenuAutopilot>();  // presses the start page's Play, as --autopilot does
}

AutoplayedRace::~AutoplayedRace() {
    // The world goes first, while the data folder and preferences still point into dir, so saves
    // written during teardown land there and are deleted with it.
    world.reset();
    PlayerPersistentData::ResetInstance();
    engine::Preferences::Default().Open(dir / "unused.json");
    engine::Paths::SetDataFolder({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

bool AutoplayedRace::Racing() {
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    return gameplay != nullptr && gameplay->Gameplaystarted();
}

void AutoplayedRace::UntilRacing() {
    // Gives up silently after 20000 frames, about 333 s of game time; a caller that must know
    // checks Racing() afterwards.
    for (int i = 0; i < 20000 && !Racing(); ++i) {
        Frame();
    }
    // The sounds synthesised in the background since start-up allocate on their own thread: they are done
    // before any frame is measured or its allocations counted.
    world->Service<engine::Audio>().Clips().FinishSynthesis();
}

void PlacingFrames::Before() {
    listed = spawner.ActiveOpponents().size();
    spawned = spawner.RunCounters().trafficSpawned;
    before = Allocations().calls;
}

void PlacingFrames::After() {
    if (listed != spawner.ActiveOpponents().size() || spawned != spawner.RunCounters().trafficSpawned) {
        ++changing;
    } else {
        quietAllocations += Allocations().calls - before;
    }
}

void PlacingFrames::Report(benchmark::State& state) const {
    state.counters["frames_placing"] = static_cast<double>(changing);
    // With 1000 iterations of which 40 changed something, 960 are quiet; 480 allocations in those
    // report 0.5.
    const long quiet = static_cast<long>(state.iterations()) - changing;
    state.counters["allocs_per_quiet_frame"] =
        quiet > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quiet) : 0.0;
}

}  // namespace bench
