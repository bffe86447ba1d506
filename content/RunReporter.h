#pragma once

#include "engine/scene/Component.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// The summary of an autoplayed or scripted run, written as JSON when the application quits: the seed and
// the frames, the race states in order, the distances, the checkpoints, the time left, the coins, the
// score, the saved best distance, the crashes, the jumps, the best combo, what ended the run, the screens'
// page changes and popups, and the frames' wall-clock timing (the only part that differs between two runs
// of one seed). The run's own counts cover the race that was playing last: they start again at each race's
// start. Asked for a number of runs, it adds "runs": one summary per run with the same keys, taken when the
// run's results came (or at the quit for a run still going), its states, page changes and popups those since
// the run before (its states from the one it started in), its frames and game time those at its end. When
// asked, it also ends the application once the run is over (the results page has come), or once the last of
// the runs asked for has left its results for the start page. On an object kept across loads.
class RunReporter final : public engine::Component {
public:
    RunReporter() = default;
    RunReporter(const RunReporter& other) = default;

    // Settings.
    std::filesystem::path reportFile;  // empty: no file
    std::uint32_t seed = 0;
    long frameLimit = 0;               // the run's frame limit (0: none)
    bool quitWhenRunEnds = false;
    int runsToPlay = 0;                // > 0: the report lists each run, and the game quits after that many

    /// Writes the report now (the quit hook calls it); false when the file could not be written.
    bool WriteReport() const;
    /// The report's text.
    [[nodiscard]] std::string ReportText() const;
    [[nodiscard]] bool RunEnded() const { return runEnded; }
    /// Runs whose results have come.
    [[nodiscard]] int RunsEnded() const { return static_cast<int>(runs.size()); }
    /// True once the quit hook's write of the report failed (the run then ends with a failure status).
    [[nodiscard]] bool ReportFailed() const { return reportFailed; }

    void Awake() override;
    void Update() override;

private:
    // Where a run's share of the report begins: the entries of the histories and the frames timed before it.
    struct Window {
        std::size_t states = 0;
        std::size_t pages = 0;
        std::size_t popups = 0;
        double frameMsSum = 0.0;
        double frameMsMax = 0.0;
        long timedFrames = 0;
    };

    /// The report's members for the histories from `since` on, and the frames timed in `timing`.
    [[nodiscard]] nlohmann::ordered_json Summary(const Window& since, const Window& timing) const;
    /// The run's results have come: its summary is kept and the next run's window opens.
    void EndRun();
    [[nodiscard]] const char* EndedBy() const;
    /// A race starts: the counts of the one before are dropped.
    void BeginRun();

    std::optional<std::chrono::steady_clock::time_point> lastFrame;
    std::optional<std::chrono::steady_clock::time_point> runEndedAt;
    bool quitRequested = false;
    double frameMsSum = 0.0;
    double frameMsMax = 0.0;
    long timedFrames = 0;
    int jumps = 0;
    bool wasInAir = false;
    bool sawDeath = false;
    bool runEnded = false;
    std::int32_t lastInterfaceDistance = 0;
    std::optional<float> startTime;
    int interfaceDistanceFalls = 0;  // frames in which the shown distance went down
    std::optional<std::int32_t> bestMetersLoaded;
    std::size_t statesSeen = 0;      // entries of the race's state history already looked at
    int quitHook = -1;
    bool reportFailed = false;
    std::vector<nlohmann::ordered_json> runs;  // the summaries of the runs whose results came
    Window runWindow;                          // where the current run's share begins
    Window runTiming;                          // the current run's frames, timed
    bool runStarted = false;                   // a race started since the last run's results
};
