#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

// Physics steps of a busy road: N cars driving in five lanes through N/3 trigger gates, with N/6 lane
// probes (ray casts) a step, all in the cars' per-step update as the race does. Cars that reach the end of
// the stretch are put back at its start, so gates keep reporting enters and exits. The road grows with N,
// so the density (and each car's neighbours) stays the same and a step should cost the same per car.
namespace {

constexpr float kCarSpacing = 25.0f;  // along a lane

class Gate : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& /*other*/) override { ++entered; }
    void OnTriggerExit(engine::Collider& /*other*/) override { ++left; }
    long entered = 0;
    long left = 0;
};

class Traffic : public engine::Component {
public:
    void FixedUpdate() override {
        for (engine::Rigidbody* car : cars) {
            const engine::Vector3 p = car->Position();
            if (p.z > roadLength) {
                car->SetPosition({p.x, p.y, 0.0f});
            }
        }
        for (std::size_t i = 0; i < rays; ++i) {
            const engine::Vector3 from = cars[(i * 6) % cars.size()]->Position() + engine::Vector3{0, 0, 2.5f};
            engine::RaycastHit hit;
            hits += engine::Physics::Raycast(from, engine::Vector3::Forward(), hit, 50.0f) ? 1 : 0;
        }
    }
    std::vector<engine::Rigidbody*> cars;
    std::size_t rays = 0;
    float roadLength = 0.0f;
    long hits = 0;
};

void BuildRoad(engine::World& world, int count) {
    world.GetTime().UseManualSource();
    world.GetTime().SetFixedDeltaTime(0.02f);
    engine::Physics::SetGravity({});
    auto& traffic = world.CreateObject("traffic").AddComponent<Traffic>();
    traffic.rays = static_cast<std::size_t>(count / 6);
    traffic.roadLength = static_cast<float>(count / 5) * kCarSpacing;
    for (int i = 0; i < count; ++i) {
        const int lane = i % 5;
        engine::Object& car = world.CreateObject("car");
        car.GetTransform().SetPosition(
            {(static_cast<float>(lane) - 2.0f) * 8.75f, 0.5f, static_cast<float>(i / 5) * kCarSpacing});
        car.AddComponent<engine::BoxCollider>(engine::Vector3{2, 1.5f, 4});
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetConstraints(engine::Rigidbody::Constraints::FreezePositionY |
                            engine::Rigidbody::Constraints::FreezeRotation);
        body.SetVelocity({0, 0, 20.0f + 2.0f * static_cast<float>(lane)});
        traffic.cars.push_back(&body);
    }
    const int gates = count / 3;
    for (int i = 0; i < gates; ++i) {
        engine::Object& gate = world.CreateObject("gate");
        gate.GetTransform().SetPosition({0, 1, 10.0f + static_cast<float>(i) * traffic.roadLength / static_cast<float>(gates)});
        gate.AddComponent<engine::BoxCollider>(engine::Vector3{45, 3, 1}).SetIsTrigger(true);
        gate.AddComponent<Gate>();
    }
    for (int i = 0; i < 50; ++i) {
        world.Step(0.02);  // settle into a steady state
    }
}

void BM_PhysicsStepBusyRoad(benchmark::State& state) {
    engine::World world;
    const int cars = static_cast<int>(state.range(0));
    BuildRoad(world, cars);
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        world.Step(0.02);  // exactly one physics step per frame
    }
    allocations.Report(state);
    state.counters["touching pairs"] = static_cast<double>(world.Service<engine::Physics>().TouchingPairCount());
    state.counters["per body"] = benchmark::Counter(static_cast<double>(cars), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepBusyRoad)
    ->Arg(60)->Arg(240)->Arg(960)->Arg(250)->Arg(2000)->Arg(8000)
    ->Unit(benchmark::kMicrosecond);

// One ray between steps, after one car was moved by code: what the query has to take in first.
void BM_RaycastBetweenSteps(benchmark::State& state) {
    engine::World world;
    BuildRoad(world, static_cast<int>(state.range(0)));
    engine::Object* car = world.Find("car");
    float x = 0.0f;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        x = x > 1.0f ? 0.0f : x + 0.01f;
        car->GetTransform().SetPosition({x, 0.5f, 3.0f});
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(engine::Physics::Raycast({0, 0.5f, -10.0f}, engine::Vector3::Forward(), hit, 50.0f));
    }
    allocations.Report(state);
}
BENCHMARK(BM_RaycastBetweenSteps)->Arg(250)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
