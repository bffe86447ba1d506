/*
 * Measures the engine's basic per-frame costs: sending a message to one object, broadcasting down
 * a tree, resuming sequences and updating many objects. Each bench builds its world and runs the
 * operation once before opening its allocation scope, so set-up and first-use allocations are not
 * counted. BENCHMARK_MAIN at the end defines main, so no other file linked into the program may
 * define it.
 */
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/scene/World.h"

namespace {

// Serves both the message and the update benches: OnHit adds the sent value, Update adds one.
// kMessages is what ties the name "OnHit" to the method.
class Counter : public engine::Component {
public:
    int hits = 0;
    void OnHit(int v) { hits += v; }
    void Update() override { ++hits; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnHit", &Counter::OnHit>>{};
};

// Declares no messages, so a send has components to pass over between the two Counters.
class Plain : public engine::Component {};

class Waiter : public engine::Component {
public:
    // Never finishes: it suspends on each pass, so a started sequence stays alive for the whole
    // bench.
    engine::Sequence Loop() {
        for (;;) {
            co_await engine::NextFrame{};
        }
    }
};

void BM_SendToObjectWithFiveComponents(benchmark::State& state) {
    engine::World world;
    auto& o = world.CreateObject("target");
    o.AddComponent<Plain>();
    o.AddComponent<Counter>();
    o.AddComponent<Plain>();
    o.AddComponent<Counter>();
    o.AddComponent<Plain>();
    o.SendMessage("OnHit", 1);  // warm the reusable buffers
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(o.SendMessage("OnHit", 1));
    }
    allocations.Report(state);
}
BENCHMARK(BM_SendToObjectWithFiveComponents);

void BM_BroadcastOverThousandObjects(benchmark::State& state) {
    engine::World world;
    auto& root = world.CreateObject("root");
    for (int i = 0; i < 1000; ++i) {
        // Every tenth object hangs from the root and the next nine from the root's newest child:
        // object 0 is a child of the root, 1 to 9 go under it, 10 starts the next group. That
        // gives 100 groups of ten, two levels deep.
        auto& parent = i % 10 == 0 ? root : root.Child(root.ChildCount() - 1);
        world.CreateObject("n", &parent).AddComponent<Counter>();
    }
    root.BroadcastMessage("OnHit", 1);
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(root.BroadcastMessage("OnHit", 1));
    }
    allocations.Report(state);
}
BENCHMARK(BM_BroadcastOverThousandObjects);

void BM_ResumeThousandSequences(benchmark::State& state) {
    engine::World world;
    world.GetTime().SetFixedDeltaTime(0.0f);
    auto& o = world.CreateObject("o");
    auto& w = o.AddComponent<Waiter>();
    for (int i = 0; i < 1000; ++i) {
        w.StartSequence(w.Loop());
    }
    world.Step();
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        world.Step();
    }
    allocations.Report(state);
}
BENCHMARK(BM_ResumeThousandSequences);

void BM_FrameWithTwoThousandUpdatingObjects(benchmark::State& state) {
    engine::World world;
    world.GetTime().SetFixedDeltaTime(0.0f);
    for (int i = 0; i < 2000; ++i) {
        world.CreateObject("o").AddComponent<Counter>();
    }
    world.Step();
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        world.Step();
    }
    allocations.Report(state);
}
BENCHMARK(BM_FrameWithTwoThousandUpdatingObjects);

}  // namespace

BENCHMARK_MAIN();
