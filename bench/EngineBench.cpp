#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/World.h"

// The replacement operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations so the steady-loop benchmarks can report them per iteration.
namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Counter : public engine::Component {
public:
    int hits = 0;
    void OnHit(int v) { hits += v; }
    void Update() override { ++hits; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnHit", &Counter::OnHit>>{};
};

class Plain : public engine::Component {};

class Waiter : public engine::Component {
public:
    engine::Sequence Loop() {
        for (;;) {
            co_await engine::NextFrame{};
        }
    }
};

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_SendToObjectWithFiveComponents(benchmark::State& state) {
    engine::World world;
    auto& o = world.CreateObject("target");
    o.AddComponent<Plain>();
    o.AddComponent<Counter>();
    o.AddComponent<Plain>();
    o.AddComponent<Counter>();
    o.AddComponent<Plain>();
    o.SendMessage("OnHit", 1);  // warm the reusable buffers
    const long before = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(o.SendMessage("OnHit", 1));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SendToObjectWithFiveComponents);

void BM_BroadcastOverThousandObjects(benchmark::State& state) {
    engine::World world;
    auto& root = world.CreateObject("root");
    for (int i = 0; i < 1000; ++i) {
        auto& parent = i % 10 == 0 ? root : root.Child(root.ChildCount() - 1);
        world.CreateObject("n", &parent).AddComponent<Counter>();
    }
    root.BroadcastMessage("OnHit", 1);
    const long before = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(root.BroadcastMessage("OnHit", 1));
    }
    ReportAllocations(state, before);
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
    const long before = gAllocations.load();
    for (auto _ : state) {
        world.Step();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ResumeThousandSequences);

void BM_FrameWithTwoThousandUpdatingObjects(benchmark::State& state) {
    engine::World world;
    world.GetTime().SetFixedDeltaTime(0.0f);
    for (int i = 0; i < 2000; ++i) {
        world.CreateObject("o").AddComponent<Counter>();
    }
    world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) {
        world.Step();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FrameWithTwoThousandUpdatingObjects);

}  // namespace

BENCHMARK_MAIN();
