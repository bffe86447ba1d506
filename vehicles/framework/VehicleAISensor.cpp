/*
 * Keeps a list of the other vehicles inside a trigger volume and sorts them by where they are on
 * the road relative to its own. The trigger callbacks add and remove entries, counting colliders
 * so that a vehicle built from several stays one entry. FixedUpdate then drops dead entries,
 * recomputes region and distance from the track data, and rebuilds the table of nearest vehicles
 * that GetNearestNeighbour reads. Between two fixed updates that table can lag behind the list.
 */
#include "vehicles/framework/VehicleAISensor.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "race/laps/RacingManager.h"
#include "race/road/Token.h"
#include "race/laps/Track.h"
#include "vehicles/framework/VehicleTrackData.h"

void VehicleAISensor::Awake() {
    // A handle that is already alive is kept; otherwise the parents are searched. With neither,
    // FindRegion answers Unknown.
    if (!trackData.Alive()) {
        if (VehicleTrackData* own = GetObject().GetComponentInParent<VehicleTrackData>()) {
            trackData = own->HandleAs<VehicleTrackData>();
        }
    }
}

VehicleTrackData* VehicleAISensor::TrackDataOf(const engine::Collider& collider) {
    return collider.GetObject().GetComponentInParent<VehicleTrackData>();
}

void VehicleAISensor::OnTriggerEnter(engine::Collider& other) {
    VehicleTrackData* td = TrackDataOf(other);
    if (other.IsTrigger() || td == nullptr || td == trackData.Get()) {
        return;
    }
    for (Neighbour& n : neighbours) {
        if (n.trackData.Get() == td) {
            ++n.colliders;  // another collider of a vehicle already seen
            return;
        }
    }
    Neighbour n;
    n.vehicle = td->GetObject().GetHandle();
    n.trackData = td->HandleAs<VehicleTrackData>();
    n.region = FindRegion(td);
    n.sqrDistance = (td->GetTransform().Position() - GetTransform().Position()).SqrMagnitude();
    n.colliders = 1;
    neighbours.push_back(n);
}

void VehicleAISensor::OnTriggerExit(engine::Collider& other) {
    const VehicleTrackData* td = TrackDataOf(other);
    if (td == nullptr) {
        return;
    }
    for (auto it = neighbours.begin(); it != neighbours.end(); ++it) {
        if (it->trackData.Get() == td) {
            // Takes back one count from OnTriggerEnter: a vehicle that came in with three
            // colliders leaves the list at the third exit.
            if (--it->colliders <= 0) {
                neighbours.erase(it);
            }
            return;
        }
    }
}

void VehicleAISensor::FixedUpdate() {
    // Must run before the loop below, which dereferences the vehicle handle without a check.
    std::erase_if(neighbours, [](const Neighbour& n) {
        const engine::Object* o = n.vehicle.Get();
        return o == nullptr || !o->ActiveInHierarchy() || !n.trackData.Alive();
    });
    nearest.fill({});
    std::array<float, static_cast<std::size_t>(Region::Count)> best{};
    best.fill(-1.0f);
    const engine::Vector3 here = GetTransform().Position();
    for (Neighbour& n : neighbours) {
        n.region = FindRegion(n.trackData.Get());
        n.sqrDistance = (n.vehicle.Get()->GetTransform().Position() - here).SqrMagnitude();
        if (n.region == Region::Unknown) {
            continue;
        }
        const auto slot = static_cast<std::size_t>(n.region);
        // A negative best marks a region without a candidate yet. Squared distances sort like
        // distances, so no root is needed.
        if (best[slot] < 0.0f || n.sqrDistance < best[slot]) {
            best[slot] = n.sqrDistance;
            nearest[slot] = n.vehicle;
        }
    }
}

VehicleAISensor::Region VehicleAISensor::FindRegion(const VehicleTrackData* other) const {
    const VehicleTrackData* own = trackData.Get();
    const Token* token = own != nullptr ? own->GetToken() : nullptr;
    if (other == nullptr || own == nullptr || token == nullptr) {
        return Region::Unknown;
    }
    // Half the width of the own token turns the difference into metres: 0.5 apart on a 12 m road
    // is 3 m.
    const float lateral = (other->Trasversal() - own->Trasversal()) * token->width * 0.5f;
    float longitudinal = other->TrackPosition() - own->TrackPosition();
    // Round a lap circuit the shorter way counts: a car just over the start line is just ahead, not a lap behind.
    const RacingManager* racing = RacingManager::Instance();
    const Track* circuit = racing != nullptr ? racing->track.Get() : nullptr;
    const float length = circuit != nullptr ? circuit->Length() : 0.0f;
    if (length > 0.0f) {
        // On a 1000 m lap, with this car at 990 and the other at 10, the difference of -980
        // becomes +20, so the other is ahead.
        longitudinal = std::remainder(longitudinal, length);
    }
    if (std::fabs(longitudinal) < longTreshold) {
        return lateral < 0.0f ? Region::Left : Region::Right;
    }
    if (longitudinal < 0.0f) {
        if (std::fabs(lateral) <= latTreshold) {
            return Region::RearCenter;
        }
        return lateral < 0.0f ? Region::RearLeft : Region::RearRight;
    }
    if (std::fabs(lateral) <= latTreshold) {
        return Region::FrontCenter;
    }
    return lateral >= 0.0f ? Region::FrontRight : Region::FrontLeft;
}

engine::Object* VehicleAISensor::GetNearestNeighbour(Region region) const {
    const int i = static_cast<int>(region);
    // Unknown is -1 and Count is 8, so neither may index the table.
    if (i < 0 || i >= static_cast<int>(Region::Count)) {
        return nullptr;
    }
    return nearest[static_cast<std::size_t>(i)].Get();
}

std::vector<engine::Object*> VehicleAISensor::GetNeighbours() const {
    std::vector<engine::Object*> out;
    for (const Neighbour& n : neighbours) {
        if (engine::Object* o = n.vehicle.Get()) {
            out.push_back(o);
        }
    }
    return out;
}

// Clears the table as well as the list, so the vehicle is not reported until the next FixedUpdate.
void VehicleAISensor::RemoveObject(const engine::Object& vehicle) {
    std::erase_if(neighbours, [&](const Neighbour& n) { return n.vehicle.Get() == &vehicle; });
    for (auto& h : nearest) {
        if (h.Get() == &vehicle) {
            h.Reset();
        }
    }
}

void VehicleAISensor::Reset() {
    neighbours.clear();
    nearest.fill({});
}
