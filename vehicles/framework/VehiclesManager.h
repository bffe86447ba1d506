#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Manager.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector3.h"

namespace engine {
class Object;
class Rigidbody;
}  // namespace engine
namespace XOL::Racing {
class IVehiclePhysics;
}  // namespace XOL::Racing
class VehiclePhysicsSimple;
class WheelRay;

// The scene's register of framework vehicles. Each physics step it drives every registered arcade vehicle:
// the suspension forces of its wheel rays, its wheel graphics, the on-ground flags of its wheel groups, its
// driving forces, all applied to its body at once. Vehicles of either model are also listed by their physics
// interface, for drivers and cameras that follow them. Vehicles are kept in the order they were added.
class VehiclesManager final : public Manager<VehiclesManager> {
public:
    enum class WheelsPosition { Front = 0, Rear = 1, Custom0 = 2, Custom1 = 3, Count = 4 };

    // Which of the vehicle's wheel-ray components, and which of its ray positions, make a group of wheels.
    struct WheelsDesc {
        int index = 0;   // into the vehicle's wheel-ray components
        int offset = 0;  // first ray position of the group
        int count = 0;   // 0: no such group
    };

    struct VehicleSimpleDesc {
        engine::Handle<engine::Rigidbody> rigidbody;
        engine::Handle<VehiclePhysicsSimple> physics;
        std::vector<engine::Handle<WheelRay>> wheels;
        std::array<WheelsDesc, static_cast<std::size_t>(WheelsPosition::Count)> wheelsDesc{};
    };

    VehiclesManager() = default;
    /// A copy starts with an empty register.
    VehiclesManager(const VehiclesManager& other) : Manager(other) {}

    [[nodiscard]] static VehiclesManager* Instance() { return Get(); }

    /// Registers the vehicle (again, afresh, when it is registered already) from the components on its object.
    void AddVehicle(engine::Object& vehicle);
    /// Refused, with a log line, for an unregistered vehicle or a group outside its wheel rays.
    bool SetWheels(const engine::Object& vehicle, WheelsPosition position, WheelsDesc desc);
    [[nodiscard]] bool HasVehicle(const engine::Object& vehicle) const;
    [[nodiscard]] XOL::Racing::IVehiclePhysics* GetVehicleInterface(const engine::Object& vehicle) const;
    [[nodiscard]] const VehicleSimpleDesc* GetVehicleDesc(const engine::Object& vehicle) const;
    void RemoveVehicle(const engine::Object& vehicle);
    /// The middle of a wheel group in the vehicle's space (its wheels' rest positions); the vehicle's origin for
    /// a group without wheels (logged once per vehicle and group), an unknown vehicle or group.
    [[nodiscard]] engine::Vector3 GetWheelLocalPosition(const engine::Object& vehicle, WheelsPosition position);
    [[nodiscard]] engine::Vector3 GetWheelWorldPosition(const engine::Object& vehicle, WheelsPosition position);
    [[nodiscard]] std::size_t VehicleCount() const { return vehicles.size(); }

    void FixedUpdate() override;

private:
    struct Entry {
        engine::Handle<engine::Object> vehicle;
        VehicleSimpleDesc desc;
        engine::Handle<engine::Component> physicsInterface;  // the component that implements IVehiclePhysics
        std::uint32_t warnedEmptyGroups = 0;                 // one bit per WheelsPosition
    };

    [[nodiscard]] Entry* Find(const engine::Object& vehicle);
    [[nodiscard]] const Entry* Find(const engine::Object& vehicle) const;
    /// Whether any wheel of the group touches the ground; empty when the group has no wheels.
    [[nodiscard]] static std::optional<bool> GroupOnGround(const VehicleSimpleDesc& desc, WheelsPosition position);
    void Step(Entry& entry, float dt);

    std::vector<Entry> vehicles;
};
