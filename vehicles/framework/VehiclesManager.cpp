/*
 * Keeps a list of vehicles with handles to their body, arcade physics, wheel rays and physics
 * interface, and steps them at the fixed rate. AddVehicle has to come before SetWheels, because a
 * wheel group is an index into the wheel rays it collected. FixedUpdate first drops the entries
 * whose object is gone; Step then sums the wheel and driving forces of each vehicle left and
 * applies them to its body together.
 */
#include "vehicles/framework/VehiclesManager.h"

#include <algorithm>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicles/framework/Buoyancy.h"
#include "vehicles/framework/IVehiclePhysics.h"
#include "vehicles/framework/VehiclePhysicsSimple.h"
#include "vehicles/framework/WheelRay.h"

using engine::Vector3;

namespace {
// Indexed by Slot, so the names follow the order of WheelsPosition, and a new group needs one here
// too.
constexpr const char* kGroupNames[] = {"Front", "Rear", "Custom0", "Custom1"};

std::size_t Slot(VehiclesManager::WheelsPosition p) { return static_cast<std::size_t>(p); }
// Turns away Count and values cast from outside the enum, which would index past the end of
// wheelsDesc; the public methods check this before they call Slot.
bool Known(VehiclesManager::WheelsPosition p) {
    return static_cast<int>(p) >= 0 && p < VehiclesManager::WheelsPosition::Count;
}
}  // namespace

VehiclesManager::Entry* VehiclesManager::Find(const engine::Object& vehicle) {
    for (Entry& e : vehicles) {
        if (e.vehicle.Get() == &vehicle) {
            return &e;
        }
    }
    return nullptr;
}

const VehiclesManager::Entry* VehiclesManager::Find(const engine::Object& vehicle) const {
    // The search changes nothing, so casting const away is harmless, and the result goes back out
    // as const.
    return const_cast<VehiclesManager*>(this)->Find(vehicle);
}

void VehiclesManager::AddVehicle(engine::Object& vehicle) {
    // Starts with empty wheel groups and no warning bits, so registering a vehicle again discards
    // what SetWheels gave it.
    Entry fresh;
    fresh.vehicle = vehicle.GetHandle();
    if (auto* rb = vehicle.GetComponent<engine::Rigidbody>()) {
        fresh.desc.rigidbody = rb->HandleAs<engine::Rigidbody>();
    }
    if (auto* simple = vehicle.GetComponent<VehiclePhysicsSimple>()) {
        fresh.desc.physics = simple->HandleAs<VehiclePhysicsSimple>();
    }
    // The order of the components here is what WheelsDesc::index counts by.
    for (WheelRay* wheel : vehicle.GetComponents<WheelRay>()) {
        fresh.desc.wheels.push_back(wheel->HandleAs<WheelRay>());
    }
    // The interface is found by a cast on each component, and the first that implements it wins.
    // The handle kept is the component's, so GetVehicleInterface casts again.
    for (std::size_t i = 0; i < vehicle.ComponentCount(); ++i) {
        engine::Component& c = vehicle.ComponentAt(i);
        if (dynamic_cast<XOL::Racing::IVehiclePhysics*>(&c) != nullptr) {
            fresh.physicsInterface = c.GetHandle();
            break;
        }
    }
    if (Entry* existing = Find(vehicle)) {
        *existing = std::move(fresh);
    } else {
        vehicles.push_back(std::move(fresh));
    }
}

bool VehiclesManager::SetWheels(const engine::Object& vehicle, WheelsPosition position, WheelsDesc desc) {
    Entry* e = Find(vehicle);
    if (e == nullptr || !Known(position)) {
        engine::Log::Warning("VehiclesManager", "wheels of \"" + vehicle.Name() + "\" refused: not a registered vehicle or group");
        return false;
    }
    // The signs are tested before the casts to size_t, where a negative number would become a huge
    // one.
    const bool inRange = desc.index >= 0 && static_cast<std::size_t>(desc.index) < e->desc.wheels.size() &&
                         desc.offset >= 0 && desc.count >= 0;
    const WheelRay* wheel = inRange ? e->desc.wheels[static_cast<std::size_t>(desc.index)].Get() : nullptr;
    // The group has to end within the ray positions: with 4 of them, offset 2 and count 2 end at 4
    // and pass, while offset 3 and count 2 end at 5 and are refused. A count of 0 passes and
    // empties the group.
    if (wheel == nullptr ||
        static_cast<std::size_t>(desc.offset) + static_cast<std::size_t>(desc.count) > wheel->positions.size()) {
        engine::Log::Warning("VehiclesManager", "wheels of \"" + vehicle.Name() + "\" refused: wheel ray " +
                                                    std::to_string(desc.index) + " has no rays " +
                                                    std::to_string(desc.offset) + " to " +
                                                    std::to_string(desc.offset + desc.count - 1));
        return false;
    }
    e->desc.wheelsDesc[Slot(position)] = desc;
    // Clears this group's bit, so that if it turns out empty later the warning is logged once
    // more.
    e->warnedEmptyGroups &= ~(1u << Slot(position));
    return true;
}

bool VehiclesManager::HasVehicle(const engine::Object& vehicle) const { return Find(vehicle) != nullptr; }

XOL::Racing::IVehiclePhysics* VehiclesManager::GetVehicleInterface(const engine::Object& vehicle) const {
    const Entry* e = Find(vehicle);
    return e != nullptr ? dynamic_cast<XOL::Racing::IVehiclePhysics*>(e->physicsInterface.Get()) : nullptr;
}

const VehiclesManager::VehicleSimpleDesc* VehiclesManager::GetVehicleDesc(const engine::Object& vehicle) const {
    const Entry* e = Find(vehicle);
    // Points into the vector of entries, so it must not be kept across adding or removing
    // vehicles, which can move or destroy them.
    return e != nullptr ? &e->desc : nullptr;
}

void VehiclesManager::RemoveVehicle(const engine::Object& vehicle) {
    std::erase_if(vehicles, [&](const Entry& e) { return e.vehicle.Get() == &vehicle; });
}

Vector3 VehiclesManager::GetWheelLocalPosition(const engine::Object& vehicle, WheelsPosition position) {
    Entry* e = Find(vehicle);
    if (e == nullptr || !Known(position)) {
        return {};
    }
    const WheelsDesc& d = e->desc.wheelsDesc[Slot(position)];
    // Checked again although SetWheels did so: the default group was never checked, and the wheel
    // ray or its positions may have changed since.
    const WheelRay* wheel = static_cast<std::size_t>(d.index) < e->desc.wheels.size()
                                ? e->desc.wheels[static_cast<std::size_t>(d.index)].Get()
                                : nullptr;
    const std::size_t end = static_cast<std::size_t>(d.offset) + static_cast<std::size_t>(d.count);
    if (d.count <= 0 || wheel == nullptr || end > wheel->positions.size()) {
        // No wheels to average: the middle of nothing would be a division by zero.
        const std::uint32_t bit = 1u << Slot(position);
        if ((e->warnedEmptyGroups & bit) == 0) {
            e->warnedEmptyGroups |= bit;
            engine::Log::Warning("VehiclesManager", std::string("\"") + vehicle.Name() + "\" has no " +
                                                        kGroupNames[Slot(position)] + " wheels; its origin stands in");
        }
        return {};
    }
    Vector3 sum{};
    for (std::size_t i = static_cast<std::size_t>(d.offset); i < end; ++i) {
        sum += wheel->positions[i];
    }
    const Vector3 mean = sum / static_cast<float>(d.count);
    // The rays' positions are in the wheel ray's object's space, which may be a child of the vehicle.
    const engine::Transform& vt = vehicle.GetTransform();
    return vt.InverseTransformPoint(wheel->GetTransform().TransformPoint(mean));
}

Vector3 VehiclesManager::GetWheelWorldPosition(const engine::Object& vehicle, WheelsPosition position) {
    // For an unknown vehicle or an empty group the local position is zero, which makes this the
    // vehicle's origin in the world.
    return vehicle.GetTransform().TransformPoint(GetWheelLocalPosition(vehicle, position));
}

std::optional<bool> VehiclesManager::GroupOnGround(const VehicleSimpleDesc& desc, WheelsPosition position) {
    const WheelsDesc& d = desc.wheelsDesc[Slot(position)];
    // No value, as opposed to false, tells Step to leave the vehicle's flag as it is instead of
    // reporting its wheels in the air.
    if (d.count <= 0 || d.index < 0 || static_cast<std::size_t>(d.index) >= desc.wheels.size()) {
        return std::nullopt;
    }
    const WheelRay* wheel = desc.wheels[static_cast<std::size_t>(d.index)].Get();
    if (wheel == nullptr) {
        return std::nullopt;
    }
    for (int i = d.offset; i < d.offset + d.count; ++i) {
        if (wheel->GetWheelOnGround(static_cast<std::size_t>(i))) {
            return true;
        }
    }
    return false;
}

void VehiclesManager::FixedUpdate() {
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    // Done before the loop, as erasing inside it would invalidate its iterator.
    std::erase_if(vehicles, [](const Entry& e) { return !e.vehicle.Alive(); });
    for (Entry& e : vehicles) {
        Step(e, dt);
    }
}

void VehiclesManager::Step(Entry& entry, float dt) {
    VehiclePhysicsSimple* physics = entry.desc.physics.Get();
    engine::Rigidbody* body = entry.desc.rigidbody.Get();
    // A vehicle registered without arcade physics stops here: it stays in the list for lookups but
    // gets no forces, flags or wheel graphics from this manager.
    if (physics == nullptr || !physics->IsActiveAndEnabled() || body == nullptr) {
        return;
    }
    Vector3 force{};
    Vector3 torque{};
    for (const auto& handle : entry.desc.wheels) {
        if (WheelRay* wheel = handle.Get(); wheel != nullptr && wheel->IsActiveAndEnabled()) {
            // Zeroed for each wheel, so no wheel's force is counted twice in the sums, whether
            // AccumForces adds to its arguments or sets them.
            Vector3 f{};
            Vector3 t{};
            wheel->AccumForces(dt, f, t);
            force += f;
            torque += t;
            wheel->UpdateWheelGraphics(dt);
        }
    }
    // The ground flags are set after the wheels have been stepped and before the driving forces
    // are asked for, so physics->AccumForces runs with flags renewed in this step.
    if (const auto front = GroupOnGround(entry.desc, WheelsPosition::Front)) {
        physics->frontWheelsOnGround = *front;
    }
    if (const auto rear = GroupOnGround(entry.desc, WheelsPosition::Rear)) {
        physics->rearWheelsOnGround = *rear;
    }
    if (physics->isWaterVehicle) {
        // A boat drives while it floats, not by its wheels.
        if (const Buoyancy* hull = body->GetObject().GetComponent<Buoyancy>()) {
            // Overrides both flags from the wheel groups; without a Buoyancy beside the body they
            // keep the values set above.
            physics->frontWheelsOnGround = physics->rearWheelsOnGround = hull->IsInWater();
        }
    }
    // A kinematic body gets no driving forces, though its wheels have been stepped and their
    // graphics updated already.
    if (!body->IsKinematic()) {
        Vector3 f{};
        Vector3 t{};
        physics->AccumForces(dt, f, t);
        force += f;
        torque += t;
    }
    body->AddForce(force);
    body->AddTorque(torque);
}
