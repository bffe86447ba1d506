#pragma once

#include <benchmark/benchmark.h>

#include "engine/scene/World.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

class KorvaneSpawnManager;

// The race as the headless game loop runs it: the game's scenes, the autopilot pressing Play and steering for
// two minutes, a fixed frame time of 1/60 s, and the saves in a temporary folder of this process (removed
// afterwards).
namespace bench {

class AutoplayedRace {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    /// The saves go to "korvane-<name>-bench-<pid>" in the temporary folder.
    explicit AutoplayedRace(std::string_view name);
    ~AutoplayedRace();
    AutoplayedRace(const AutoplayedRace&) = delete;
    AutoplayedRace& operator=(const AutoplayedRace&) = delete;

    [[nodiscard]] static bool Racing();
    void Frame() { world->Step(kFrame); }
    /// Frames until the race has started (20000 at most).
    void UntilRacing();
    [[nodiscard]] engine::World& World() { return *world; }

private:
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

// Splits the timed frames into those where the spawner placed something on the road or took something
// off it, and the quiet others, whose allocations are counted apart: a steady frame should have none.
class PlacingFrames {
public:
    explicit PlacingFrames(const KorvaneSpawnManager& spawner) : spawner(spawner) {}

    /// Around each frame.
    void Before();
    void After();
    /// "frames_placing" and "allocs_per_quiet_frame".
    void Report(benchmark::State& state) const;

private:
    const KorvaneSpawnManager& spawner;
    std::size_t listed = 0;
    std::int32_t spawned = 0;
    std::uint64_t before = 0;
    long changing = 0;
    std::uint64_t quietAllocations = 0;
};

}  // namespace bench
