#pragma once

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "vehicles/framework/VehicleInputs.h"
#include "vehicles/framework/VehiclePhysics.h"
#include "vehicles/framework/VehiclePhysicsSimple.h"
#include "vehicles/framework/VehiclesManager.h"
#include "vehicles/framework/WheelRay.h"

// Small worlds for the framework vehicle tests: one physics step of 0.02 s per frame, a flat (or tilted)
// ground slab and an arcade car of 1000 kg on four wheel rays that settles 0.40 m above the ground.
namespace vehicle_test {

class VehicleTestWorld {
public:
    static constexpr double kStep = 0.02;

    VehicleTestWorld() {
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(static_cast<float>(kStep));
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kStep);
        }
    }

    /// Static slabs whose top faces pass through `at`, tilted by `tiltDegrees` about the z axis: 400 m wide,
    /// from 200 m behind to 4600 m ahead, in tiles (rays meet Bullet's boxes less precisely far from their
    /// centres). Returns the first tile, named after the ground.
    engine::Object& Ground(float tiltDegrees = 0.0f, engine::Vector3 at = {}, std::string name = "ground") {
        const engine::Quaternion tilt = engine::Quaternion::Euler(0, 0, tiltDegrees);
        engine::Object* first = nullptr;
        for (int i = 0; i < 12; ++i) {
            engine::Object& g = world.CreateObject(i == 0 ? name : name + std::to_string(i));
            g.GetTransform().SetRotation(tilt);
            g.GetTransform().SetPosition(at + tilt.Rotate({0, -0.5f, 400.0f * static_cast<float>(i)}));
            g.AddComponent<engine::BoxCollider>(engine::Vector3{400, 1, 400});
            first = first != nullptr ? first : &g;
        }
        return *first;
    }

    VehiclesManager& Manager() {
        if (manager == nullptr) {
            manager = &world.CreateObject("VehiclesManager").AddComponent<VehiclesManager>();
        }
        return *manager;
    }

    /// A car with its chassis collider on a child, wheel rays at the four corners and the arcade model,
    /// registered with the manager with two front and two rear wheels.
    engine::Object& SimpleCar(engine::Vector3 position = {0, 0.4f, 0}, std::string name = "car") {
        VehiclesManager& m = Manager();
        engine::Object& car = world.CreateObject(std::move(name));
        car.GetTransform().SetPosition(position);
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetMass(1000.0f);
        engine::Object& chassis = world.CreateObject("chassis", &car);
        chassis.GetTransform().SetLocalPosition({0, 0.3f, 0});
        chassis.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 0.5f, 4.0f});
        auto& wheels = car.AddComponent<WheelRay>();
        wheels.positions = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        wheels.springCoeff = 20000.0f;
        wheels.ResetWheels();
        car.AddComponent<VehiclePhysicsSimple>();
        m.AddVehicle(car);
        m.SetWheels(car, VehiclesManager::WheelsPosition::Front, {0, 0, 2});
        m.SetWheels(car, VehiclesManager::WheelsPosition::Rear, {0, 2, 2});
        return car;
    }

    /// A car of the full model (its description, or the built-in values) with a chassis collider on a child
    /// and a plain input component, its wheels on the ground at `position`.
    engine::Object& FullCar(std::string xml = {}, engine::Vector3 position = {}, std::string name = "car") {
        Manager();
        engine::Object& car = world.CreateObject(std::move(name));
        car.SetActive(false);  // the model wakes with its description and collider in place
        car.GetTransform().SetPosition(position);
        car.AddComponent<engine::Rigidbody>();
        engine::Object& chassis = world.CreateObject("chassis", &car);
        chassis.GetTransform().SetLocalPosition({0, 0.6f, 0});
        chassis.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 0.6f, 4.2f});
        car.AddComponent<VehicleInputs>();
        car.AddComponent<VehiclePhysics>().xml = std::move(xml);
        car.SetActive(true);
        return car;
    }

    static VehiclePhysics& Full(engine::Object& car) { return *car.GetComponent<VehiclePhysics>(); }
    static VehicleInputs& Inputs(engine::Object& car) { return *car.GetComponent<VehicleInputs>(); }
    static VehiclePhysicsSimple& Simple(engine::Object& car) { return *car.GetComponent<VehiclePhysicsSimple>(); }
    static WheelRay& Wheels(engine::Object& car) { return *car.GetComponent<WheelRay>(); }
    static engine::Rigidbody& Body(engine::Object& car) { return *car.GetComponent<engine::Rigidbody>(); }
    /// Heading in degrees from +z towards +x.
    static float Heading(engine::Object& car) {
        const engine::Vector3 f = car.GetTransform().Forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }

    engine::World world;

private:
    VehiclesManager* manager = nullptr;
};

}  // namespace vehicle_test
