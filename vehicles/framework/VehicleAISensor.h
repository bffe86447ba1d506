#pragma once

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine
class VehicleTrackData;

// What a racing AI sees around its vehicle: the other vehicles inside its trigger volume, sorted into
// regions (ahead left, centre, right; beside; behind) by their place on the road relative to its own, with
// the nearest one of each region.
class VehicleAISensor final : public engine::Component {
public:
    enum class Region {
        Unknown = -1,
        FrontLeft = 0,
        FrontCenter = 1,
        FrontRight = 2,
        Left = 3,
        Right = 4,
        RearLeft = 5,
        RearCenter = 6,
        RearRight = 7,
        Count = 8,
    };

    VehicleAISensor() = default;
    VehicleAISensor(const VehicleAISensor& other)
        : Component(other), trackData(other.trackData), latTreshold(other.latTreshold), longTreshold(other.longTreshold) {}

    engine::Handle<VehicleTrackData> trackData;  // its own vehicle's
    float latTreshold = 3.0f;   // metres across the road within which a car is straight ahead or behind
    float longTreshold = 3.0f;  // metres along the road within which a car is beside

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// The nearest vehicle in that region, or null.
    [[nodiscard]] engine::Object* GetNearestNeighbour(Region region) const;
    [[nodiscard]] std::vector<engine::Object*> GetNeighbours() const;
    /// Where the other vehicle is from this one; Unknown when either is not on the road.
    [[nodiscard]] Region FindRegion(const VehicleTrackData* other) const;
    void RemoveObject(const engine::Object& vehicle);
    /// Forgets every neighbour.
    void Reset();

private:
    struct Neighbour {
        Region region = Region::Unknown;
        engine::Handle<engine::Object> vehicle;
        engine::Handle<VehicleTrackData> trackData;
        float sqrDistance = 0.0f;
        int colliders = 0;  // its colliders inside the volume
    };

    [[nodiscard]] static VehicleTrackData* TrackDataOf(const engine::Collider& collider);

    std::vector<Neighbour> neighbours;
    std::array<engine::Handle<engine::Object>, static_cast<std::size_t>(Region::Count)> nearest{};
};
