/*
 * Watches a game session frame by frame and turns it into a JSON report, written when the
 * application quits. Update times the frames, follows the race controller's state history to find
 * where runs start, and takes the results page after a death as a run's end. BeginRun clears the
 * figures kept for one run, while EndRun stores a finished run's summary and moves the window to
 * the next one when a number of runs was asked for. Update can also request the quit itself, once
 * a run or the wanted number of runs is over. The quit hook set in Awake then has WriteReport save
 * the text that ReportText builds from Summary.
 */
#include "content/RunReporter.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/gameplay/UISharedData.h"

#include "ui/framework/UIManager.h"

#include "services/social/VlSocialApiManager.h"

#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kLog = "RunReporter";
// How long an autoplayed run waits at its end for the social back end to answer the score post.
constexpr std::chrono::seconds kSocialQuitWait{10};

// Read twice for a run: Update keeps the value found near its start, and Summary reads again when
// the report is made, so the two figures show whether the record changed in between.
std::int32_t SavedBestMeters() {
    // The saved record's best for the location of the run (environment number, Europe 0).
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const std::int32_t environment = gameplay != nullptr ? gameplay->CurrentEnvironmentNumber() : 0;
    return PlayerPersistentData::Instance().GetBestMeters(environment);
}

// The screens' history from the given entries on: each page change as [current, past], each popup opened,
// and where they stand now.
nlohmann::ordered_json ScreensReport(std::size_t fromPage, std::size_t fromPopup) {
    // The ordered JSON type keeps keys in the order they are assigned, so the report's layout
    // follows the code.
    nlohmann::ordered_json ui;
    // Created as arrays so that a stretch without page changes or popups is written as [] and not
    // as null.
    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    nlohmann::ordered_json popups = nlohmann::ordered_json::array();
    nlohmann::ordered_json stack = nlohmann::ordered_json::array();
    const UIManager* manager = UIManager::Get();
    if (manager != nullptr) {
        const auto& changes = manager->History().Pages();
        for (std::size_t i = fromPage; i < changes.size(); ++i) {
            // Two strings in braces become a two-element array here, giving the [current, past]
            // pair.
            pages.push_back({changes[i].current, changes[i].past});
        }
        const auto& opened = manager->History().Popups();
        for (std::size_t i = fromPopup; i < opened.size(); ++i) {
            popups.push_back(opened[i]);
        }
        for (const std::string& popup : manager->PopupStackNames()) {
            stack.push_back(popup);
        }
    }
    ui["pages"] = pages;
    ui["popups"] = popups;
    // Without a manager the lists stay empty and the page name is an empty string, so the same
    // keys are present either way.
    ui["active_page"] = manager != nullptr ? manager->ActivePageName() : std::string();
    ui["popup_stack"] = stack;
    return ui;
}

}  // namespace

void RunReporter::Awake() {
    // The hook holds a handle and looks the reporter up when it runs, so a reporter destroyed
    // before the quit is skipped instead of being reached through a dangling pointer. The outcome
    // is kept in reportFailed.
    quitHook = engine::Application::AddQuitHook([handle = HandleAs<RunReporter>()] {
        if (RunReporter* reporter = handle.Get()) {
            reporter->reportFailed = !reporter->WriteReport();
        }
    });
}

void RunReporter::Update() {
    const auto now = std::chrono::steady_clock::now();
    // The first frame has no earlier one to measure against, so it just sets the mark. Each later
    // interval goes into two tallies: one for the whole session and one that EndRun clears for the
    // next run.
    if (lastFrame) {
        const double ms = std::chrono::duration<double, std::milli>(now - *lastFrame).count();
        frameMsSum += ms;
        frameMsMax = std::max(frameMsMax, ms);
        ++timedFrames;
        runTiming.frameMsSum += ms;
        runTiming.frameMsMax = std::max(runTiming.frameMsMax, ms);
        ++runTiming.timedFrames;
    }
    lastFrame = now;

    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay == nullptr) {
        return;
    }
    // A race starts at each switch to Start, where the spawner's counts start again too.
    const std::vector<KorvaneGameplay::GameplayStates>& history = gameplay->StateHistory();
    // A history shorter than the part already read can't be the same one grown longer, so reading
    // starts again at its first entry.
    if (history.size() < statesSeen) {
        statesSeen = 0;  // another race controller, with a history of its own
    }
    // The cursor walks over all entries added since the last frame, so a Start followed by another
    // state within one frame is still noticed. This comes before the readings below because
    // BeginRun clears them, and they must be taken again for the new run.
    for (; statesSeen < history.size(); ++statesSeen) {
        if (history[statesSeen] == KorvaneGameplay::GameplayStates::Start) {
            BeginRun();
        }
    }
    // Taken once per run, as soon as the player's object exists, so that a record saved later in
    // the run doesn't replace the value it started with.
    if (!bestMetersLoaded && gameplay->PlayerObject() != nullptr) {
        bestMetersLoaded = SavedBestMeters();
    }
    const faces::IPlayerKinematics& car = gameplay->PlayerKinematics();
    // A take-off: the car leaves the road. A ramp climbed while still in the air continues the same jump.
    const bool inAir = car.IsLifting() || car.IsJumping();
    // Counts the change from ground to air, not the frames in the air: ground, air, air, ground,
    // air gives two jumps.
    if (inAir && !wasInAir) {
        ++jumps;
    }
    wasInAir = inAir;
    // Latched until the next BeginRun, because the end test below needs to know that a death
    // happened even if the car no longer reports it when the results page shows.
    sawDeath = sawDeath || car.PlayerIsDead();
    if (!startTime && gameplay->Gameplaystarted()) {
        startTime = gameplay->InitGameplayTime();  // the time the start granted
    }
    if (const UISharedData* shared = UISharedData::Instance()) {
        // Counts drops of the displayed distance between frames: readings of 0, 10, 20, 15, 30
        // give one fall, at 15.
        interfaceDistanceFalls += shared->InterfaceDistance() < lastInterfaceDistance ? 1 : 0;
        lastInterfaceDistance = shared->InterfaceDistance();
    }
    const UIManager* screens = UIManager::Get();
    if (!runEnded && sawDeath && gameplay->GameState() == KorvaneGameplay::GameplayStates::Offgame &&
        screens != nullptr && screens->ActivePageName() == "RewardPage") {
        // Set before EndRun because the summary made there asks EndedBy, which answers from this
        // flag. It also keeps this branch from running again until the next BeginRun.
        runEnded = true;
        EndRun();
        runEndedAt = now;
        // With no social manager there are no answers to wait for, so the quit is requested in the
        // same frame.
        if (quitWhenRunEnds && VlSocialApiManager::Instance() == nullptr) {
            engine::Log::Info(kLog, "the run has ended; quitting");
            engine::Application::RequestQuit();
        }
    } else if (runEnded && quitWhenRunEnds && runEndedAt && VlSocialApiManager::Instance() != nullptr &&
               !quitRequested) {
        // The results page has posted the run: the social back end's answers come first, for a while.
        const bool answered = VlSocialApiManager::Instance()->PendingRequests() == 0;
        // Checked from the frame after the end onwards. No pending requests means quitting at
        // once; with two still open, the wait goes on until more than ten seconds have passed
        // since the end.
        if (answered || now - *runEndedAt > kSocialQuitWait) {
            quitRequested = true;
            engine::Log::Info(kLog, answered ? "the run has ended; quitting"
                                             : "the run has ended; quitting without the social back end's answers");
            engine::Application::RequestQuit();
        }
    }
    // The last run asked for has left its results: the loop from the start page to the results is whole.
    if (runsToPlay > 0 && RunsEnded() >= runsToPlay && !runStarted && screens != nullptr &&
        screens->ActivePageName() == "StartPage" && !engine::Application::QuitRequested()) {
        engine::Log::Info(kLog, std::to_string(RunsEnded()) + (RunsEnded() == 1 ? " run" : " runs") + " played; quitting");
        engine::Application::RequestQuit();
    }
}

// Must come before the next BeginRun, which clears the jumps, start time and other figures that
// the summary reads.
void RunReporter::EndRun() {
    runStarted = false;
    if (runsToPlay <= 0) {
        return;
    }
    // The summary uses the old window, so it is stored before the window moves on.
    runs.push_back(Summary(runWindow, runTiming));
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const UIManager* manager = UIManager::Get();
    // The next run's states begin with the one it starts from, the state this run ended in.
    runWindow.states = gameplay != nullptr && !gameplay->StateHistory().empty() ? gameplay->StateHistory().size() - 1 : 0;
    // Pages and popups start after the last entry, unlike the states, which keep one for overlap.
    // With 5 states and 3 pages recorded, the next run reads states from index 4 and pages from
    // index 3.
    runWindow.pages = manager != nullptr ? manager->History().Pages().size() : 0;
    runWindow.popups = manager != nullptr ? manager->History().Popups().size() : 0;
    runTiming = {};
}

// Leaves the window and the frame tally alone, as EndRun moves those on. Frames and screens
// between two runs therefore count towards the later run.
void RunReporter::BeginRun() {
    runStarted = true;
    jumps = 0;
    sawDeath = false;
    runEnded = false;
    runEndedAt.reset();
    quitRequested = false;
    startTime.reset();
    interfaceDistanceFalls = 0;
    lastInterfaceDistance = 0;
    bestMetersLoaded.reset();
}

// The order decides when several causes hold: a finished run wins over a signal, and a signal over
// the frame limit. With a limit of 600, frame 600 gives "frames" and frame 599 gives "quit"; a
// limit of 0 never gives "frames".
const char* RunReporter::EndedBy() const {
    if (runEnded) {
        return "timeout";
    }
    if (engine::Application::QuitSignal() != 0) {
        return "signal";
    }
    const long frames = static_cast<long>(GetObject().GetWorld().GetTime().FrameCount());
    return frameLimit > 0 && frames >= frameLimit ? "frames" : "quit";
}

std::string RunReporter::ReportText() const {
    Window all;
    all.frameMsSum = frameMsSum;
    all.frameMsMax = frameMsMax;
    all.timedFrames = timedFrames;
    // The default window covers the states, pages and popups of the whole session, with the
    // session's timing. Figures such as jumps and the start time are still those gathered since
    // the latest BeginRun.
    nlohmann::ordered_json report = Summary({}, all);
    if (runsToPlay > 0) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const nlohmann::ordered_json& run : runs) {
            list.push_back(run);
        }
        // A finished run is already in the list, and its flag is down, so it isn't added twice.
        if (runStarted) {
            list.push_back(Summary(runWindow, runTiming));  // the run still going at the quit
        }
        report["runs"] = list;
    }
    return report.dump(2) + "\n";
}

// The first window says where to start reading in the histories, the second supplies the frame
// timing. ReportText passes different ones for the session; a single run uses its own window and
// tally. Missing objects give zeros or empty lists, so a report can be made outside a race too.
nlohmann::ordered_json RunReporter::Summary(const Window& since, const Window& timed) const {
    engine::World& world = GetObject().GetWorld();
    nlohmann::ordered_json report;
    report["seed"] = seed;
    report["frames"] = world.GetTime().FrameCount();
    report["game_seconds"] = world.GetTime().ScaledTime();
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay != nullptr) {
        const auto& history = gameplay->StateHistory();
        for (std::size_t i = since.states; i < history.size(); ++i) {
            states.push_back(KorvaneGameplay::StateName(history[i]));
        }
    }
    report["states"] = states;
    const faces::IPlayerKinematics& car =
        gameplay != nullptr ? gameplay->PlayerKinematics() : faces::IPlayerKinematics::Absent();
    report["distance_m"] = car.Distance();
    const UISharedData* shared = UISharedData::Instance();
    report["interface_distance"] = shared != nullptr ? shared->InterfaceDistance() : 0;
    report["interface_distance_falls"] = interfaceDistanceFalls;
    // One less than the counter, and not below zero: a counter of 3 reports 2, while 1 and 0 both
    // report 0.
    report["checkpoints"] = gameplay != nullptr ? std::max(0, gameplay->CheckpointCounter() - 1) : 0;
    nlohmann::ordered_json grants = nlohmann::ordered_json::array();
    if (gameplay != nullptr) {
        for (const KorvaneGameplay::CheckpointGrant& grant : gameplay->CheckpointGrants()) {
            grants.push_back({{"seconds_left", grant.secondsLeft}, {"time_set", grant.timeSet}});
        }
    }
    report["start_time_s"] = startTime.value_or(0.0f);
    report["checkpoint_times"] = grants;
    report["time_left_s"] = gameplay != nullptr ? gameplay->GameplayTime() : 0.0f;
    report["coins"] = gameplay != nullptr ? gameplay->CoinsCollected() : 0;
    report["score"] = gameplay != nullptr ? gameplay->CurrentRunScore() : 0;
    report["distance_score"] = shared != nullptr ? shared->InterfaceDistanceScore() : 0;
    report["best_meters_loaded"] = bestMetersLoaded.value_or(0);
    report["best_meters_saved"] = SavedBestMeters();
    report["crashes"] = gameplay != nullptr ? gameplay->HitsRunCount() : 0;
    report["jumps"] = jumps;
    report["max_combo"] = gameplay != nullptr ? gameplay->MaxRunCombo() : 0;
    report["slipstreams"] = gameplay != nullptr ? gameplay->SlipstreamRunCount() : 0;
    const KorvaneSpawnManager* spawner = gameplay != nullptr ? gameplay->GetComponent<KorvaneSpawnManager>() : nullptr;
    const KorvaneObjectsPool* pools = gameplay != nullptr ? gameplay->GetComponent<KorvaneObjectsPool>() : nullptr;
    report["traffic_spawned"] = spawner != nullptr ? spawner->RunCounters().trafficSpawned : 0;
    report["max_live_opponents"] = spawner != nullptr ? spawner->RunCounters().maxLiveOpponents : 0;
    report["max_live_objects"] = spawner != nullptr ? spawner->RunCounters().maxLiveObjects : 0;
    report["pool_growths"] = pools != nullptr ? pools->GrowthCount() : 0;
    report["coins_picked"] = gameplay != nullptr ? gameplay->CoinsPicked() : 0;
    report["trucks_jumped"] = spawner != nullptr ? spawner->RunCounters().trucksJumped : 0;
    report["special_vehicle_runs"] = gameplay != nullptr ? gameplay->SpecialVehicleRuns() : 0;
    report["hazards_hit"] = spawner != nullptr ? spawner->RunCounters().hazardsHit : 0;
    report["police_spawned"] = spawner != nullptr ? spawner->RunCounters().policeSpawned : 0;
    report["road_blocks"] = spawner != nullptr ? spawner->RunCounters().roadBlocks : 0;
    report["helicopter_coins"] = spawner != nullptr ? spawner->RunCounters().helicopterCoins : 0;
    report["crash_coins"] = spawner != nullptr ? spawner->RunCounters().crashCoins : 0;
    report["police_coins"] = spawner != nullptr ? spawner->RunCounters().policeCoins : 0;
    report["combo_coins"] = shared != nullptr ? shared->ComboCoinsPaid() : 0;
    report["ended_by"] = EndedBy();
    report["ui"] = ScreensReport(since.pages, since.popups);
    // The one section that is left out altogether when its manager doesn't exist.
    if (const VlSocialApiManager* social = VlSocialApiManager::Instance()) {
        const VlSocialApiImplementation* client = social->Implementation();
        nlohmann::ordered_json member;
        member["logged_in"] = social->isLoggedIn;
        member["login_type"] = social->isLoggedIn ? std::string(VlSocialApiUtils::LoginTypeName(social->loginData.type))
                                                  : std::string("none");
        member["requests"] = client != nullptr ? client->RequestCount() : 0;
        member["posted_scores"] = social->PostedScores();
        member["failures"] = client != nullptr ? client->FailureCount() : 0;
        report["social"] = member;
    }
    nlohmann::ordered_json timing;
    // Frames of 16 and 20 ms give a mean of 18. With no timed frame the mean is 0, which avoids
    // dividing by zero.
    timing["mean_frame_ms"] = timed.timedFrames > 0 ? timed.frameMsSum / static_cast<double>(timed.timedFrames) : 0.0;
    timing["max_frame_ms"] = timed.frameMsMax;
    report["timing"] = timing;
    return report;
}

bool RunReporter::WriteReport() const {
    // No file name means no report was asked for, which counts as success.
    if (reportFile.empty()) {
        return true;
    }
    // Every step is checked, the close too: a full disk (or /dev/full) takes the buffered bytes and fails
    // only when they are flushed.
    const std::string text = ReportText();
    // Cleared so that an error left by an earlier call isn't reported as the cause here.
    errno = 0;
    std::FILE* file = std::fopen(reportFile.c_str(), "w");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                   std::fflush(file) == 0;
    // Saved before the close, which may change errno. The file is closed even after a failed
    // write, but its error is taken only if all went well until then, so the first failure is the
    // one logged.
    int error = errno;
    if (file != nullptr && std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        engine::Log::Error(kLog, "could not write the run report to " + reportFile.string() + ": " +
                                     (error != 0 ? std::strerror(error) : "unknown error"));
        return false;
    }
    return true;
}
