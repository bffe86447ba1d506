/*
 * Drives a scripted car through a generated road, frame by frame, and checks the track builder's
 * state as it goes. RoadRun builds the world, loads one environment scene and lets the road grow
 * while the car stands. From then on each world step moves the car through Driver, and
 * ScriptedRunner answers the track's questions at forks. The tests read the position and branch
 * from the runner and the blocks from the track, so a RoadRun must be fully constructed before
 * either is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/race/EnvironmentScene.h"
#include "core/TimeManager.h"
#include "engine/platform/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "race/road/AmbientController.h"
#include "race/level/LevelRoot.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTrackModified.h"

// The whole road of an environment driven end to end: a scripted object (not the player's car) moves along
// +z at a fixed speed with the road runner on it, the ambient controller is told the distance every frame,
// and the builder must keep the road ahead, drop it behind and reuse its blocks.
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kAhead = 320.0f;

// The road runner of the scripted object: it takes a fork's exits at random, by the run's seed.
class ScriptedRunner final : public NeverendingPlayer {
public:
    ScriptedRunner() = default;
    ScriptedRunner(const ScriptedRunner& other) = default;
    // One draw settles a whole fork: it is made when link 1 is asked about, and later links are
    // only compared with it. With chosen at 2, link 1 answers false and link 2 answers true. Link
    // 1 therefore has to be asked first, or the answer would come from the previous fork's draw.
    bool SelectBranch(const NeverendingBlock& /*block*/, int linkIndex) override {
        const int exits = 2;
        if (linkIndex == 1) {
            chosen = engine::Random::Range(0, exits) + 1;
        }
        const bool take = linkIndex == chosen;
        if (take) {
            taken.push_back(linkIndex);
        }
        return take;
    }
    int chosen = 1;
    // Exits in the order they were taken, one entry per accepted link; the seeds test pools these
    // over its runs.
    std::vector<int> taken;
};

// Moves its object along +z and tells the ambient controller how far it has come.
class Driver final : public engine::Component {
public:
    Driver() = default;
    Driver(const Driver&) = default;
    void Update() override {
        // The step uses the constant frame time, so 90 m/s gives exactly 1.5 m a frame and the
        // distance driven depends only on the number of frames.
        GetTransform().Translate({0.0f, 0.0f, speed * kFrame});
        if (AmbientController* ambients = GetObject().GetWorld().FindObjectOfType<AmbientController>()) {
            ambients->Step(GetTransform().Position().z);
        }
    }
    float speed = 90.0f;
};

// The world owns every object here and the three pointers only refer into it, so they must not be
// used after the RoadRun is gone.
struct RoadRun {
    engine::World world;
    LevelRoot* level = nullptr;
    ScriptedRunner* runner = nullptr;
    NeverendingTrackModified* track = nullptr;

    explicit RoadRun(const std::string& suffix, std::uint32_t seed) {
        // Seeded before anything is created, so that each draw made while building and driving
        // follows from the seed.
        engine::Random::Seed(seed);
        world.GetTime().UseManualSource();
        engine::Object& time = world.CreateObject("TimeManager");
        time.AddComponent<TimeManager>();
        engine::Object& levelObject = world.CreateObject("LevelRoot");
        level = &levelObject.AddComponent<LevelRoot>();
        level->worldBoundsMin = {-2000, -1000, -2000};
        level->worldBoundsMax = {2000, 1000, 250000};
        level->layersName = {"Road"};
        engine::Object& car = world.CreateObject("Car", &levelObject);
        car.SetTag("Player");
        runner = &car.AddComponent<ScriptedRunner>();
        car.AddComponent<Driver>();
        level->Initialize();
        world.RegisterScene("scene_" + suffix,
                            [suffix](engine::World& w, engine::Scene&) { content::EnvironmentScene::Build(w, suffix); });
        world.LoadScene("scene_" + suffix, true);
        world.Step(kFrame);
        track = NeverendingTrackModified::Instance();
        level->Broadcast("OnStartGame");
        // The ready-go second: the car stands while the road grows to its full length.
        car.GetComponent<Driver>()->speed = 0.0f;
        for (int f = 0; f < 60; ++f) {
            world.Step(kFrame);
        }
        car.GetComponent<Driver>()->speed = 90.0f;
    }

    // Where the road ends along every way the car may still take.
    static float End(const NeverendingTrackTypes::BlocksBranch& b, const NeverendingTrackModified& track) {
        for (const auto& open : track.OpenBranches()) {
            if (open.branch.get() == &b) {
                const NeverendingBlock* last = open.lastBlock.Get();
                return last != nullptr ? last->GetMaxEndTrackPosition() : 0.0f;
            }
        }
        float end = std::numeric_limits<float>::max();
        bool any = false;
        for (const auto& child : b.links) {
            if (const auto c = child.Lock()) {
                end = std::min(end, End(*c, track));
                any = true;
            }
        }
        return any ? end : 0.0f;
    }

    [[nodiscard]] std::size_t Instances() const {
        return track->GetObject().GetComponentsInChildren<NeverendingBlock>(true).size();
    }
};

class RoadRunnerIn : public ::testing::TestWithParam<std::string> {};

TEST_P(RoadRunnerIn, KeepsTheRoadAheadDropsItBehindAndReusesItsBlocks) {
    engine::LogCapture log;
    RoadRun run(GetParam(), 20240601u);
    ASSERT_NE(run.track, nullptr);
    ASSERT_FALSE(run.track->Blocks().empty());
    const float deletion = run.track->distForDeletion;
    // 20000 m at 90 m/s is about 222 s, or some 13333 frames of 1.5 m; the final position check
    // allows 100 m less.
    const int frames = static_cast<int>(20000.0f / 90.0f / kFrame);
    std::size_t instancesAtMinute = 0;
    bool lastPlaced = false;
    bool firstAfterLast = false;
    float worstAhead = std::numeric_limits<float>::max();
    for (int f = 0; f < frames; ++f) {
        run.world.Step(kFrame);
        const float pos = run.runner->TrackPos();
        const NeverendingTrackTypes::BlocksBranch* active = run.runner->ActiveBranch();
        // Stops here on a null branch, because the next lines dereference it.
        ASSERT_NE(active, nullptr) << "frame " << f;
        worstAhead = std::min(worstAhead, RoadRun::End(*active, *run.track) - pos);
        ASSERT_GE(RoadRun::End(*active, *run.track) - pos, kAhead) << "frame " << f << " at " << pos;
        // Nothing behind the car beyond the deletion distance and one block.
        for (const auto& branch : run.track->Branches()) {
            for (auto* node = branch->head; node != nullptr; node = node->next) {
                const NeverendingBlock* b = node->component.Get();
                ASSERT_NE(b, nullptr);
                // At position 1000 a block still on the track must end beyond 920 minus the
                // deletion distance; the 80 m is the allowance for one block.
                ASSERT_GT(b->GetMaxEndTrackPosition(), pos - deletion - 80.0f) << "frame " << f;
            }
        }
        for (int entry = 0; entry < 4; ++entry) {
            const NeverendingBlock* last = run.track->LastAmbientBlockInstance(entry);
            const NeverendingBlock* first = run.track->FirstAmbientBlockInstance(entry);
            // Both flags stay set once raised. A first block counts only after some last block has
            // been seen in use, and only for the entry the track is currently on, which shows the
            // ambients coming round again.
            lastPlaced = lastPlaced || (last != nullptr && last->used && last->GetObject().ActiveSelf());
            firstAfterLast = firstAfterLast || (lastPlaced && first != nullptr && first->used && first->GetObject().ActiveSelf() &&
                                                run.track->ambientsBlockListIndex == entry);
        }
        // The first minute, about 5400 m, may still create blocks. Clearing the log here makes the
        // two log checks after the loop judge only the driving that follows, and the instance
        // count must be the same at the end.
        if (f == static_cast<int>(60.0f / kFrame)) {
            instancesAtMinute = run.Instances();
            log.Clear();
        }
    }
    EXPECT_GE(run.runner->TrackPos(), 19900.0f);
    EXPECT_EQ(run.Instances(), instancesAtMinute);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "New block #"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "no block fits"));
    EXPECT_TRUE(lastPlaced);
    EXPECT_TRUE(firstAfterLast);
    RecordProperty("worst_ahead_m", std::to_string(worstAhead));
}

INSTANTIATE_TEST_SUITE_P(Environments, RoadRunnerIn, ::testing::Values("eu", "ny", "us", "as"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A single seed may happen to draw the same exit at each fork, so four runs of about 3000 m are
// pooled and each exit has to appear at least once among them.
TEST(RoadRunner, ForksAreTakenBothWaysOverSeeds) {
    std::vector<int> taken;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        RoadRun run("eu", seed);
        for (int f = 0; f < static_cast<int>(3000.0f / 90.0f / kFrame); ++f) {
            run.world.Step(kFrame);
            ASSERT_NE(run.runner->ActiveBranch(), nullptr);
        }
        taken.insert(taken.end(), run.runner->taken.begin(), run.runner->taken.end());
    }
    EXPECT_NE(std::find(taken.begin(), taken.end(), 1), taken.end());
    EXPECT_NE(std::find(taken.begin(), taken.end(), 2), taken.end());
}

}  // namespace
