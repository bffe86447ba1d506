/*
 * Times a cycle of taking objects from a pool and giving them back, once for the race's road
 * objects and once for the framework's component pool, and reports the heap allocations made
 * meanwhile. Each benchmark builds its own world and pool, runs its cycle once untimed, then opens
 * the allocation scope and repeats the cycle in the timed loop. A cycle must give back what it
 * took and empty its list, because the next one starts from the same pool.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "core/Pool.h"
#include "core/PooledComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "race/spawning/KorvaneObjectsPool.h"

// The pools in their steady state: every object is made before the run, so handing out and taking back
// must cost no allocation. A race frame takes and returns a handful of road objects and effects.
namespace {

using Kind = KorvaneObjectsPool::ObjectType;

constexpr int kPerIteration = 10;

class Flyer final : public XOL::Pool::PooledComponent<Flyer> {};

class Reset : public engine::Component {
public:
    void OnResetVehicle() { ++resets; }
    int resets = 0;
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnResetVehicle", &Reset::OnResetVehicle>>{};
};

// Traffic cars with a body and wheels, coins, and smoke effects; objects are placed under a road block
// while handed out, as the spawner does.
void BM_RacePoolsRequestAndReturn(benchmark::State& state) {
    engine::World world;
    world.GetTime().UseManualSource();
    world.RegisterTemplate("car", [](engine::World& w, engine::Object& root) {
        root.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
        root.AddComponent<Reset>();
        for (int i = 0; i < 4; ++i) {
            w.CreateObject("wheel", &root).AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder);
        }
    });
    world.RegisterTemplate("coin", [](engine::World&, engine::Object& root) {
        root.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder);
    });
    engine::Object& managers = world.CreateObject("GameplayManagers");
    auto& pools = managers.AddComponent<KorvaneObjectsPool>();
    auto entry = [&](Kind kind, const char* name, int quantity) {
        KorvaneObjectsPool::PoolData d;
        d.objType = kind;
        d.templates.push_back(world.Template(name)->GetHandle());
        d.quantity = quantity;
        return d;
    };
    // A cycle has ten cars and ten coins out at once, well under the 30 asked for here, and one
    // smoke effect against 20.
    pools.poolList = {entry(Kind::TrafficVehicle, "car", 30), entry(Kind::BonusMoney, "coin", 30),
                      entry(Kind::Smoke, "coin", 20)};
    pools.AddNewItems({});
    engine::Object& block = world.CreateObject("Block");
    std::vector<engine::Object*> taken;
    // Room for ten cars and ten coins, so push_back never grows the vector inside the timed loop
    // and its allocations stay out of the count.
    taken.reserve(kPerIteration * 2);
    auto cycle = [&] {
        for (int i = 0; i < kPerIteration; ++i) {
            engine::Object* car = pools.RequestObject(Kind::TrafficVehicle);
            car->SetParent(&block);
            taken.push_back(car);
            engine::Object* coin = pools.RequestObject(Kind::BonusMoney);
            coin->SetParent(&block);
            taken.push_back(coin);
        }
        // The effect does not go into the taken list, so the loop below passes it by; the closing
        // call on the same block is there for it.
        pools.RequestEffect(block.GetTransform(), {}, Kind::Smoke, true);
        for (std::size_t i = 0; i < taken.size(); ++i) {
            // Cars and coins were pushed in turn, so the index gives the kind: 0 is a car, 1 a
            // coin, 18 a car, 19 a coin. Changing the push order above means changing this test
            // too.
            pools.NotifyDestroyingParent(*taken[i], i % 2 == 0 ? Kind::TrafficVehicle : Kind::BonusMoney);
        }
        taken.clear();
        pools.NotifyDestroyingExplosion(&block);
    };
    cycle();  // warms the engine's reusable buffers
    // Opened after the warm-up cycle, so the setup and first-use allocations are not counted.
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        cycle();
    }
    allocations.Report(state);
}
BENCHMARK(BM_RacePoolsRequestAndReturn)->Unit(benchmark::kMicrosecond);

void BM_FrameworkPoolGetAndFree(benchmark::State& state) {
    engine::World world;
    engine::Object& original = world.CreateObject("flyer");
    original.SetActive(false);
    world.CreateObject("icon", &original).AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Quad);
    Flyer& flyer = original.AddComponent<Flyer>();
    XOL::Pool::Pool<Flyer> pool(&flyer, true, 32);
    std::vector<Flyer*> taken;
    taken.reserve(kPerIteration);
    auto cycle = [&] {
        for (int i = 0; i < kPerIteration; ++i) {
            taken.push_back(pool.Get());
        }
        for (Flyer* f : taken) {
            pool.Free(*f);
        }
        // Keeps the capacity for the next cycle and drops pointers that would otherwise be freed a
        // second time.
        taken.clear();
    };
    cycle();
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        cycle();
    }
    allocations.Report(state);
}
BENCHMARK(BM_FrameworkPoolGetAndFree)->Unit(benchmark::kMicrosecond);

}  // namespace
