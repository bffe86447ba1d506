/*
 * Times the same box queries answered by the level root's index and by a plain scan. SharedLevel
 * builds the objects and query boxes once, on first use, and both benches take them from there, so
 * their figures compare whichever runs first or alone. The index bench first checks that both ways
 * find equally many objects for each box. Each bench then cycles through the boxes and reports the
 * mean number found beside the time.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "core/XOLBounds.h"
#include "core/XOLMath.h"
#include "engine/scene/World.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"

// A box query of the level root's index over 5,000 level objects, against a linear scan of the same
// objects with the same box test, over the same query boxes. The level is a 2 km square with objects of
// 1 to 8 m; each query box is 100 m square, about what a gate or the spawner asks for.
namespace {

using XOL::Math::XOLBounds;
using XOL::Math::XOLMath;
using XOL::Math::XOLVector3;

constexpr int kObjects = 5000;
constexpr int kQueryBoxes = 64;
constexpr float kHalfWorld = 1000.0f;

// Owns the world; root and objects point into it and are valid only as long as it lives. The world
// is on the heap, so moving a Level leaves those pointers good.
struct Level {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    LevelRoot* root = nullptr;
    std::vector<LevelObject*> objects;
    std::vector<XOLBounds> queries;
};

Level& SharedLevel() {
    static Level level = [] {
        Level l;
        // The fixed seed gives the same level on each run with the same standard library; the
        // distributions may turn the same random bits into other numbers elsewhere.
        std::mt19937 random(1234);
        // Centres stay 10 m inside the edge, so even an 8 m object lies wholly within the world
        // bounds. A query box may reach past them: one centred at 990 ends at 1040.
        std::uniform_real_distribution<float> coordinate(-kHalfWorld + 10.0f, kHalfWorld - 10.0f);
        std::uniform_real_distribution<float> size(1.0f, 8.0f);
        auto& levelObject = l.world->CreateObject("Level");
        l.root = &levelObject.AddComponent<LevelRoot>();
        l.root->worldBoundsMin = {-kHalfWorld, -50.0f, -kHalfWorld};
        l.root->worldBoundsMax = {kHalfWorld, 50.0f, kHalfWorld};
        l.root->layersName = {"Road", "Cars"};
        for (int i = 0; i < kObjects; ++i) {
            auto& object = l.world->CreateObject("o", &levelObject);
            auto& level = object.AddComponent<LevelObject>();
            level.SetCategory(i % 10 == 0 ? "tokens" : "props");
            level.SetLayersMask(i % 2 == 0 ? 1 : 2);
            l.objects.push_back(&level);
        }
        l.root->Initialize();
        for (LevelObject* o : l.objects) {
            const float s = size(random);
            // The size is drawn first, then x, then z, as braces evaluate left to right. Changing
            // the order of draws changes the level and makes earlier figures incomparable.
            o->SetBounds(XOLBounds({coordinate(random), 0.0f, coordinate(random)}, {s, s, s}));
        }
        for (int i = 0; i < kQueryBoxes; ++i) {
            l.queries.emplace_back(XOLVector3{coordinate(random), 0.0f, coordinate(random)}, XOLVector3{100, 20, 100});
        }
        return l;
    }();
    return level;
}

// Anything not wholly outside the box counts, so an object that only partly overlaps it is found
// too. The result is a fresh vector on each call, and its growth is part of the time measured.
std::vector<LevelObject*> LinearScan(const std::vector<LevelObject*>& objects, const XOLBounds& box) {
    std::vector<LevelObject*> result;
    for (LevelObject* o : objects) {
        if (XOLMath::GetClipStatus(box, o->Bounds()) != XOLMath::ClipStatus::Outside) {
            result.push_back(o);
        }
    }
    return result;
}

void BM_LevelRootBoxQuery5000(benchmark::State& state) {
    Level& level = SharedLevel();
    // Both ways must agree before either is timed.
    for (const XOLBounds& box : level.queries) {
        // Compares the counts, not which objects were found or their order. A mismatch ends the
        // whole program, so no timing of a disagreeing index is reported.
        if (level.root->Query(box).size() != LinearScan(level.objects, box).size()) {
            std::fprintf(stderr, "index and scan disagree\n");
            std::abort();
        }
    }
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<LevelObject*> result = level.root->Query(level.queries[next]);
        found += result.size();
        benchmark::DoNotOptimize(result.data());
        // Wraps from box 63 to box 0, so the time is a mean over many places and not that of one
        // crowded or empty spot.
        next = (next + 1) % level.queries.size();
    }
    // Divided by the iterations: 640 found in 64 iterations shows as 10. About 12 is to be
    // expected, since 5000 objects over 4 square km put that many centres in a 100 m square.
    state.counters["found/query"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelRootBoxQuery5000);

void BM_LinearScanBoxQuery5000(benchmark::State& state) {
    Level& level = SharedLevel();
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<LevelObject*> result = LinearScan(level.objects, level.queries[next]);
        found += result.size();
        benchmark::DoNotOptimize(result.data());
        next = (next + 1) % level.queries.size();
    }
    state.counters["found/query"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LinearScanBoxQuery5000);

}  // namespace
