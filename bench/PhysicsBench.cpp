#include <benchmark/benchmark.h>

#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/World.h"

// One physics step of a busy road: 60 cars driving in five lanes through 20 trigger gates, with 10 lane
// probes (ray casts) a step. Cars that reach the end of the stretch are put back at its start, so gates
// keep reporting enters and exits.
namespace {

constexpr int kCars = 60;
constexpr int kGates = 20;
constexpr int kRays = 10;
constexpr float kRoadLength = 300.0f;

class Traffic : public engine::Component {
public:
    void FixedUpdate() override {
        for (engine::Rigidbody* car : cars) {
            const engine::Vector3 p = car->Position();
            if (p.z > kRoadLength) {
                car->SetPosition({p.x, p.y, 0.0f});
            }
        }
        for (int i = 0; i < kRays; ++i) {
            const engine::Vector3 from = cars[static_cast<std::size_t>(i * 6)]->Position() + engine::Vector3{0, 0, 2};
            hits += engine::Physics::Raycast(from, engine::Vector3::Forward(), 50.0f) ? 1 : 0;
        }
    }
    std::vector<engine::Rigidbody*> cars;
    long hits = 0;
};

void BM_PhysicsStepBusyRoad(benchmark::State& state) {
    engine::World world;
    world.GetTime().UseManualSource();
    world.GetTime().SetFixedDeltaTime(0.02f);
    engine::Physics::SetGravity({});
    auto& traffic = world.CreateObject("traffic").AddComponent<Traffic>();
    for (int i = 0; i < kCars; ++i) {
        const int lane = i % 5;
        engine::Object& car = world.CreateObject("car");
        car.GetTransform().SetPosition(
            {(static_cast<float>(lane) - 2.0f) * 8.75f, 0.5f, static_cast<float>(i / 5) * 25.0f});
        car.AddComponent<engine::BoxCollider>(engine::Vector3{2, 1.5f, 4});
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetConstraints(engine::Rigidbody::Constraints::FreezePositionY |
                            engine::Rigidbody::Constraints::FreezeRotation);
        body.SetVelocity({0, 0, 20.0f + 2.0f * static_cast<float>(lane)});
        traffic.cars.push_back(&body);
    }
    for (int i = 0; i < kGates; ++i) {
        engine::Object& gate = world.CreateObject("gate");
        gate.GetTransform().SetPosition({0, 1, 10.0f + static_cast<float>(i) * 15.0f});
        gate.AddComponent<engine::BoxCollider>(engine::Vector3{45, 3, 1}).SetIsTrigger(true);
    }
    for (int i = 0; i < 50; ++i) {
        world.Step(0.02);  // settle into a steady state
    }
    for (auto _ : state) {
        world.Step(0.02);  // exactly one physics step per frame
    }
    state.counters["touching pairs"] = static_cast<double>(world.Service<engine::Physics>().TouchingPairCount());
    benchmark::DoNotOptimize(traffic.hits);
}
BENCHMARK(BM_PhysicsStepBusyRoad)->Unit(benchmark::kMicrosecond);

}  // namespace
