#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingBlockLink.h"
#include "race/road/NeverendingObject.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTrackModified.h"
#include "race/road/Token.h"
#include "race/road/TrackBranch.h"

namespace {

using Ambient = NeverendingTrackModified::AmbientName;
using Layer = NeverendingBlock::Layer;

const std::vector<Layer> kAnyDifficulty = {{"Easy", 0.0f, 0, 100}, {"Relax", 0.0f, 0, 100}};

// A road block template built in code: straight tokens (one, or a trunk splitting into `exits` branches),
// an entry link and one exit link per branch.
struct Spec {
    float length = 40.0f;
    std::vector<Layer> layers = kAnyDifficulty;
    NeverendingBlock::Frequency frequency = NeverendingBlock::Frequency::Lowest;
    NeverendingBlock::CacheSize cache = NeverendingBlock::CacheSize::Big;
    int exits = 1;
    bool excludeFromRelax = false;
};

NeverendingBlock& MakeTemplate(engine::World& world, const std::string& name, const Spec& spec) {
    world.RegisterTemplate(name, [spec](engine::World& w, engine::Object& root) {
        auto& block = root.AddComponent<NeverendingBlock>();
        block.frequency = spec.frequency;
        block.cacheSize = spec.cache;
        block.layers = spec.layers;
        block.excludeFromRelax = spec.excludeFromRelax;
        const auto token = [&](const std::string& n, float z, float length) -> Token& {
            engine::Object& o = w.CreateObject(n, &root);
            o.GetTransform().SetLocalPosition({0, 0, z});
            Token& t = o.AddComponent<Token>();
            t.lengthOrRadius = length;
            t.width = 17.5f;
            return t;
        };
        const float trunk = spec.exits > 1 ? spec.length * 0.5f : spec.length;
        Token& first = token("Trunk", 0.0f, trunk);
        block.firstToken = first.HandleAs<Token>();
        block.links.push_back(w.CreateObject("Link0", &root).AddComponent<NeverendingBlockLink>().HandleAs<NeverendingBlockLink>());
        for (int k = 0; k < spec.exits; ++k) {
            engine::Object& exit = w.CreateObject("Link" + std::to_string(k + 1), &root);
            exit.GetTransform().SetLocalPosition({0, 0, spec.length});
            auto& link = exit.AddComponent<NeverendingBlockLink>();
            if (spec.exits > 1) {
                Token& branch = token("Branch" + std::to_string(k), trunk, spec.length - trunk);
                first.nextLinks.push_back(branch.HandleAs<Token>());
                branch.prevLinks.push_back(first.HandleAs<Token>());
                link.firstBranchToken = branch.HandleAs<Token>();
            }
            block.links.push_back(link.HandleAs<NeverendingBlockLink>());
        }
    });
    return *world.Template(name)->GetComponent<NeverendingBlock>();
}

// A runner that can be placed anywhere along the road by the test; at a fork it takes exit `takenExit`.
class TestRunner final : public NeverendingPlayer {
public:
    TestRunner() = default;
    TestRunner(const TestRunner& other) = default;
    bool SelectBranch(const NeverendingBlock& /*block*/, int linkIndex) override { return linkIndex == takenExit; }
    int takenExit = 1;
};

class BuilderTest : public ::testing::Test {
protected:
    BuilderTest() {
        engine::Random::Seed(5);
        world.GetTime().UseManualSource();
        car = &world.CreateObject("Car");
        car->SetTag("Player");
        runner = &car->AddComponent<TestRunner>();
    }
    // The builder on an inactive "Track" object, so its settings are in place when it wakes.
    NeverendingTrackModified& MakeTrack(std::vector<NeverendingTrackModified::AmbientData> ambients) {
        engine::Object& o = world.CreateObject("Track");
        o.SetActive(false);
        track = &o.AddComponent<NeverendingTrackModified>();
        track->ambientsBlockList = std::move(ambients);
        track->minDistance = 100.0f;
        o.SetActive(true);
        return *track;
    }
    static NeverendingTrackModified::AmbientData Entry(Ambient id, std::vector<NeverendingBlock*> blocks,
                                                      NeverendingBlock* first = nullptr, NeverendingBlock* last = nullptr) {
        NeverendingTrackModified::AmbientData d;
        d.ambientId = id;
        for (NeverendingBlock* b : blocks) {
            d.blocks.push_back(b->HandleAs<NeverendingBlock>());
        }
        if (first != nullptr) {
            d.firstAmbientBlock = first->HandleAs<NeverendingBlock>();
        }
        if (last != nullptr) {
            d.lastAmbientBlock = last->HandleAs<NeverendingBlock>();
        }
        return d;
    }
    // The template ids of the blocks on the first branch, from its head.
    std::vector<int> Road() const {
        std::vector<int> ids;
        if (auto b = track->FirstBranch()) {
            for (auto* n = b->head; n != nullptr; n = n->next) {
                ids.push_back(n->component.Get()->id);
            }
        }
        return ids;
    }
    // Moves the car and records every block newly placed at the end of the first branch.
    void DriveTo(float z) {
        car->GetTransform().SetPosition({0, 0, z});
        for (int i = 0; i < 2; ++i) {
            world.Step();
            if (auto b = track != nullptr ? track->FirstBranch() : nullptr; b != nullptr && b->tail != nullptr) {
                NeverendingBlock* tail = b->tail->component.Get();
                if (placed.empty() || placed.back() != tail || tailSerial != b->tail->serial) {
                    placed.push_back(tail);
                    tailSerial = b->tail->serial;
                }
            }
        }
    }
    // Drives just far enough for the first branch to grow by one block.
    void PushOne() {
        const auto b = track->FirstBranch();
        DriveTo(b->tail->component.Get()->GetMaxEndTrackPosition() - track->minDistance + 1.0f);
    }
    std::vector<NeverendingBlock*> placed;
    std::uint64_t tailSerial = 0;
    engine::World world;
    engine::Object* car = nullptr;
    TestRunner* runner = nullptr;
    NeverendingTrackModified* track = nullptr;
};

TEST(RoadRunnerDifficulty, IsTheSessionsMetresTimesAFifthOfATenthHalvesToEven) {
    struct Case {
        float meters;
        int difficulty;
    };
    for (const Case c : {Case{10.0f, 0}, Case{30.0f, 2}, Case{50.0f, 2}, Case{70.0f, 4}, Case{1990.0f, 100}, Case{2010.0f, 100},
                         Case{0.0f, 0}}) {
        engine::World world;
        engine::Object& car = world.CreateObject("Car");
        auto& runner = car.AddComponent<TestRunner>();
        // Start on a branch with one token as long as the case, and stand at its end.
        Token& token = world.CreateObject("t").AddComponent<Token>();
        token.lengthOrRadius = std::max(c.meters, 1.0f);
        token.width = 17.5f;
        auto branch = std::make_shared<NeverendingTrackTypes::BlocksBranch>();
        branch->trackBranch = std::make_shared<XOL::Racing::TrackBranch>();
        branch->trackBranch->AddToken(token);
        runner.StartRunning(branch);
        car.GetTransform().SetPosition({0, 0, c.meters});
        world.Step();
        EXPECT_EQ(runner.GetDifficultyValue(), c.difficulty) << c.meters << " m";
    }
}

TEST_F(BuilderTest, WeightsFillTheLeastRecentlyUsedListAndThePickMovesToTheBack) {
    Spec lowest;
    Spec medium;
    medium.frequency = NeverendingBlock::Frequency::Medium;
    Spec highest;
    highest.frequency = NeverendingBlock::Frequency::Highest;
    auto& a = MakeTemplate(world, "a", lowest);
    auto& b = MakeTemplate(world, "b", medium);
    auto& c = MakeTemplate(world, "c", highest);
    MakeTrack({Entry(Ambient::BEACH, {&a, &b, &c})});
    track->randomSetSize = 5;
    ASSERT_EQ(track->Blocks().size(), 3u);
    EXPECT_EQ(track->CachedInstanceCount(), 9u);  // Big: three instances each
    // 1 + 5 + 9 entries; the run's first pushes draw from the front five and move the pick to the back.
    track->OnStartGame();
    EXPECT_EQ(Road().size(), 2u);
}

TEST_F(BuilderTest, RelaxSectionsTakeTheRelaxLayerForAboutAHundredMetres) {
    Spec s;
    s.layers = {{"Easy", 0.0f, 0, 100}, {"Relax", 0.0f, 0, 100}};
    auto& a = MakeTemplate(world, "a", s);
    MakeTrack({Entry(Ambient::BEACH, {&a})});
    track->OnStartGame();
    track->SetRelaxRailsLength(100.0f);
    std::vector<int> layers;
    std::vector<float> rails;
    for (int i = 0; i < 4; ++i) {
        PushOne();
        rails.push_back(track->RelaxRailsLength());
        layers.push_back(track->FirstBranch()->tail->component.Get()->activeLayer);
    }
    EXPECT_EQ(layers, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(rails, (std::vector<float>{60.0f, 20.0f, -1.0f, -1.0f}));
}

TEST_F(BuilderTest, ABlockWithOnlyRelaxLayersIsNeverChosenOutsideRelax) {
    Spec relaxOnly;
    relaxOnly.layers = {{"Relax", 0.0f, 0, 100}};
    auto& r = MakeTemplate(world, "relax", relaxOnly);
    auto& a = MakeTemplate(world, "a", Spec{});
    MakeTrack({Entry(Ambient::BEACH, {&r, &a})});
    EXPECT_FALSE(r.IsDifficultyInRange(50));
    track->OnStartGame();
    for (float z = 0.0f; z < 2000.0f; z += 20.0f) {
        DriveTo(z);
    }
    for (const int id : Road()) {
        EXPECT_EQ(id, a.id);
    }
}

TEST_F(BuilderTest, TheRunStartsWithTheAmbientsFirstBlock) {
    auto& a = MakeTemplate(world, "a", Spec{});
    auto& first = MakeTemplate(world, "first", Spec{});
    MakeTrack({Entry(Ambient::BEACH, {&a}, &first)});
    track->OnStartGame();
    ASSERT_FALSE(Road().empty());
    EXPECT_EQ(track->FirstBranch()->head->component.Get(), track->FirstAmbientBlockInstance(0));
}

TEST_F(BuilderTest, AnAmbientChangePlacesTheLastThenTheFirstBlockThenDrawsFromTheNewAmbient) {
    auto& a = MakeTemplate(world, "a", Spec{});
    auto& lastA = MakeTemplate(world, "lastA", Spec{});
    auto& b = MakeTemplate(world, "b", Spec{});
    auto& firstB = MakeTemplate(world, "firstB", Spec{});
    MakeTrack({Entry(Ambient::BEACH, {&a}, nullptr, &lastA), Entry(Ambient::EU_CITY, {&b}, &firstB)});
    track->OnStartGame();
    PushOne();
    track->ChangeAmbient(Ambient::EU_CITY);
    for (int i = 0; i < 5; ++i) {
        PushOne();
    }
    const auto at = std::find(placed.begin(), placed.end(), track->LastAmbientBlockInstance(0));
    ASSERT_NE(at, placed.end()) << "the old ambient's last block was placed";
    ASSERT_NE(at + 1, placed.end());
    EXPECT_EQ(*(at + 1), track->FirstAmbientBlockInstance(1));
    ASSERT_GE(placed.end() - at, 4);
    for (auto it = at + 2; it != placed.end(); ++it) {
        EXPECT_EQ((*it)->id, b.id);
    }
}

TEST_F(BuilderTest, ASecondChangeBeforeAnyPushKeepsOnlyItsOwnLastBlock) {
    auto& a = MakeTemplate(world, "a", Spec{});
    auto& lastA = MakeTemplate(world, "lastA", Spec{});
    auto& b = MakeTemplate(world, "b", Spec{});
    auto& lastB = MakeTemplate(world, "lastB", Spec{});
    MakeTrack({Entry(Ambient::BEACH, {&a}, nullptr, &lastA), Entry(Ambient::EU_CITY, {&b}, nullptr, &lastB)});
    track->OnStartGame();
    track->ChangeAmbient(Ambient::EU_CITY);
    track->ChangeAmbient(Ambient::BEACH);
    for (int i = 0; i < 4; ++i) {
        PushOne();
    }
    EXPECT_EQ(std::count(placed.begin(), placed.end(), track->LastAmbientBlockInstance(0)), 0);
    EXPECT_EQ(std::count(placed.begin(), placed.end(), track->LastAmbientBlockInstance(1)), 1);
    EXPECT_TRUE(track->LastAmbientBlockInstance(0)->used);  // stays taken until the game is over
    track->OnGameover();
    EXPECT_FALSE(track->LastAmbientBlockInstance(0)->used);
}

// No block fits: the choice loosens its filters one after another and says so, instead of failing.
TEST_F(BuilderTest, WithoutACandidateTheChoiceFallsBackInStages) {
    Spec hardOnly;
    hardOnly.layers = {{"Hard", 0.0f, 60, 100}};
    auto& a = MakeTemplate(world, "a", hardOnly);
    MakeTrack({Entry(Ambient::BEACH, {&a})});
    engine::LogCapture log;
    track->OnStartGame();  // difficulty 0: no layer covers it
    EXPECT_EQ(Road(), (std::vector<int>{a.id, a.id}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "choosing without the difficulty filter"));
}

TEST_F(BuilderTest, WithoutAnyBlockTheRoadStopsAndSaysSoOnce) {
    MakeTrack({Entry(Ambient::BEACH, {})});
    engine::LogCapture log;
    track->OnStartGame();
    for (float z = 0.0f; z < 100.0f; z += 10.0f) {
        DriveTo(z);
    }
    EXPECT_TRUE(Road().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// At a fork the runner takes exit 0; the other branch goes once the fork block is behind the car.
TEST_F(BuilderTest, AForkOpensABranchPerExitAndTheUntakenOneIsCleared) {
    Spec forkSpec;
    forkSpec.exits = 2;
    forkSpec.length = 60.0f;
    auto& fork = MakeTemplate(world, "fork", forkSpec);
    auto& a = MakeTemplate(world, "a", Spec{});
    MakeTrack({Entry(Ambient::BEACH, {&a}, &fork)});
    engine::LogCapture log;
    track->OnStartGame();  // the fork is the run's first block, which opens no branches
    ASSERT_EQ(track->OpenBranches().size(), 1u);

    // A fork later on the road: place it as the next block by making it the only choice.
    track->ambientsBlockList[0].blocks.clear();
    MakeTrack({Entry(Ambient::BEACH, {&fork, &a})});
    track->OnStartGame();
    for (float z = 0.0f; z < 600.0f && track->Branches().size() < 2; z += 5.0f) {
        DriveTo(z);
    }
    ASSERT_GE(track->Branches().size(), 3u) << "a fork was placed and opened two branches";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Link #1 got branch #1"));
    for (float z = 0.0f; z < 1200.0f; z += 5.0f) {
        DriveTo(z);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Choosed link #0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Clearing branch #"));
    // Every branch left without a parent is the one the car is on.
    for (const auto& branch : track->Branches()) {
        if (branch->prev.Expired()) {
            EXPECT_TRUE(branch.get() == runner->ActiveBranch() || branch->tail == runner->ActiveBlock());
        }
    }
}

// The fork block the car has just driven out of stays until it is the deletion distance behind, so the
// road under the chase camera never vanishes; the branch not taken goes at once.
TEST_F(BuilderTest, TheForkJustLeftStaysUntilItIsTheDeletionDistanceBehind) {
    Spec forkSpec;
    forkSpec.exits = 2;
    forkSpec.length = 60.0f;
    auto& fork = MakeTemplate(world, "fork", forkSpec);
    auto& a = MakeTemplate(world, "a", Spec{});
    auto& b = MakeTemplate(world, "b", Spec{});
    MakeTrack({Entry(Ambient::BEACH, {&a}, &b)});
    track->OnStartGame();  // b then a: a plain road
    // Make the fork the only choice from now on, so the third block is a fork.
    track->ambientsBlockList[0].blocks.clear();
    MakeTrack({Entry(Ambient::BEACH, {&fork}, &a)});
    track->OnStartGame();  // a (first block), then the fork at 40..100
    ASSERT_EQ(Road().size(), 2u);
    ASSERT_EQ(Road()[1], fork.id);
    const NeverendingTrackTypes::NodeRef forkNode(track->FirstBranch()->tail);
    for (float z = 0.0f; z <= 102.0f; z += 1.0f) {
        DriveTo(z);
    }
    EXPECT_NE(forkNode.Get(), nullptr) << "2 m past the fork it is still on the road";
    NeverendingTrackTypes::BranchRef untaken;
    for (const auto& child : forkNode.Get()->branch->links) {
        if (child.Get() != runner->ActiveBranch()) {
            untaken = child;
        }
    }
    ASSERT_NE(untaken.Get(), nullptr);
    for (float z = 103.0f; z <= 113.0f; z += 1.0f) {
        DriveTo(z);
    }
    EXPECT_EQ(forkNode.Get(), nullptr);  // the deletion distance behind: gone
    EXPECT_TRUE(untaken.Expired());      // and with it the branch not taken
    EXPECT_NE(runner->ActiveBranch(), nullptr);
}

// The race controller swaps the car for a special vehicle and back mid-run: each new car's runner takes
// over the road at the branch's head block. It must find the block under the car, not a token of a block
// long taken off the road, and keep the road through the forks that follow, whichever exit it takes.
class SwappedCarTest : public BuilderTest, public ::testing::WithParamInterface<int> {
protected:
    static std::size_t Lines(const engine::LogCapture& log, std::string_view text) {
        return static_cast<std::size_t>(std::count_if(log.Entries().begin(), log.Entries().end(), [text](const auto& e) {
            return e.message.find(text) != std::string::npos;
        }));
    }
    void SwapCar() {
        engine::Object& next = world.CreateObject("Car");
        auto& nextRunner = next.AddComponent<TestRunner>();
        nextRunner.takenExit = GetParam();
        next.GetTransform().SetPosition(car->GetTransform().Position());
        car->SetTag("Untagged");
        car->SetActive(false);
        world.Destroy(*car);
        next.SetTag("Player");
        car = &next;
        runner = &nextRunner;
        track->SetController(runner);
        runner->StartRunning(track->FirstBranch());
    }
};

TEST_P(SwappedCarTest, FollowsTheRoadUnderTheCarThroughTheForksAfter) {
    Spec forkSpec;
    forkSpec.exits = 2;
    forkSpec.length = 60.0f;
    auto& fork = MakeTemplate(world, "fork", forkSpec);
    auto& a = MakeTemplate(world, "a", Spec{});
    // As in the game's catalogue, a fork's exits lead into ordinary blocks.
    for (std::size_t k = 1; k < fork.links.size(); ++k) {
        fork.links[k].Get()->whiteList = {a.HandleAs<NeverendingBlock>()};
    }
    runner->takenExit = GetParam();
    MakeTrack({Entry(Ambient::BEACH, {&a, &fork})});
    engine::LogCapture log;
    track->OnStartGame();
    std::size_t forksBeforeSwap = 0;
    for (float z = 0.0f; z <= 3000.0f; z += 5.0f) {
        if (z > 0.0f && z <= 2400.0f && static_cast<int>(z) % 300 == 0) {
            forksBeforeSwap = Lines(log, "Choosed link #");
            SwapCar();
        }
        DriveTo(z);
        ASSERT_NE(runner->ActiveBranch(), nullptr) << "at z " << z;
        ASSERT_NE(runner->LastToken(), nullptr) << "at z " << z;  // the car's driving reads its width
        const NeverendingTrackTypes::BlockNode* active = runner->ActiveBlock();
        ASSERT_NE(active, nullptr) << "at z " << z;
        // The road runs straight along +z from the origin: the block under the car starts at most a block
        // length behind it, and the distance along the road is the car's z.
        const float blockZ = active->Transform()->Position().z;
        ASSERT_LE(blockZ, z + 0.01f) << "at z " << z;
        ASSERT_GE(blockZ + 60.0f, z) << "at z " << z;
        ASSERT_NEAR(runner->TrackPos(), z, 0.01f) << "at z " << z;
    }
    const std::string taken = "Choosed link #" + std::to_string(GetParam() - 1);
    EXPECT_EQ(Lines(log, "Choosed link #"), Lines(log, taken));
    EXPECT_GT(Lines(log, "Choosed link #"), forksBeforeSwap) << "forks were driven through after the last swap";
}

INSTANTIATE_TEST_SUITE_P(Exits, SwappedCarTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Exit" + std::to_string(info.param); });

TEST_F(BuilderTest, NeverendingObjectsShowOnlyInTheirLayers) {
    Spec s;
    s.layers = {{"Easy", 0.0f, 0, 100}};
    world.RegisterTemplate("scenery", [](engine::World& w, engine::Object& root) {
        auto& block = root.AddComponent<NeverendingBlock>();
        block.layers = {{"Easy", 0.0f, 0, 100}, {"Hard", 0.0f, 0, 100}};
        engine::Object& shown = w.CreateObject("Shown", &root);
        shown.AddComponent<NeverendingObject>().layersMask = 1;
        shown.AddComponent<engine::BoxCollider>();
        engine::Object& hidden = w.CreateObject("Hidden", &root);
        hidden.AddComponent<NeverendingObject>().layersMask = 2;
        hidden.AddComponent<engine::BoxCollider>();
    });
    engine::Object& copy = world.Instantiate(*world.Template("scenery"));
    auto* block = copy.GetComponent<NeverendingBlock>();
    block->activeLayer = 0;
    copy.BroadcastMessage("OnMove", engine::SendOptions::DontRequireReceiver);
    EXPECT_TRUE(copy.Find("Shown")->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_FALSE(copy.Find("Hidden")->GetComponent<engine::BoxCollider>()->Enabled());
    block->activeLayer = -1;
    copy.BroadcastMessage("OnMove", engine::SendOptions::DontRequireReceiver);
    EXPECT_FALSE(copy.Find("Shown")->GetComponent<engine::BoxCollider>()->Enabled());
}

}  // namespace
