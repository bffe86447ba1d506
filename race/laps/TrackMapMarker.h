#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <utility>

class TrackMap;

// A marker on a circuit's mini-map: after every object has moved, it turns its object's x-z position into
// a pixel of the map's picture (clamped to the picture) and tells its own object with "OnMapPosChanged"
// when the pixel changes.
class TrackMapMarker final : public engine::Component {
public:
    static constexpr int kExecutionOrder = 900000;

    TrackMapMarker() = default;
    TrackMapMarker(const TrackMapMarker& other) : Component(other), map(other.map) {}

    engine::Handle<TrackMap> map;

    void LateUpdate() override { UpdatePosition(); }
    /// Runs the position update once now.
    void InitMapPosition() { UpdatePosition(); }

    [[nodiscard]] int PrevX() const { return prevX; }
    [[nodiscard]] int PrevY() const { return prevY; }

private:
    void UpdatePosition();

    int prevX = -1;
    int prevY = -1;
};
