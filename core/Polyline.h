#pragma once

#include "core/TimeSource.h"

#include "engine/render/Mesh.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

// A ribbon of points for trails and skid marks: a ring of fixed capacity (the newest point replaces the
// oldest once full), turned into a strip mesh with one quad per pair of neighbouring points. A point marked
// first starts a new strip, so no quad joins it to the point before. The mesh is shared with the renderer
// that shows it and changes only on Flush.
namespace XOL::VFX {

class Polyline {
public:
    struct Point {
        engine::Vector3 point;
        engine::Vector3 tangent;  // along the ribbon
        engine::Vector3 normal;   // the ribbon's face; the width spreads along normal x tangent
        float width = 1.0f;
        float u0 = 0.0f;  // texture coordinate across, on each side
        float u1 = 1.0f;
        float v = 0.0f;  // texture coordinate along
        bool isFirst = false;
    };

    /// Capacities below 2 count as 2. Without a time source, AddPoint reads the time manager's master clock.
    explicit Polyline(int capacity, std::shared_ptr<XOL::Core::TimeSource> timeSource = nullptr);
    Polyline(const Polyline&) = delete;
    Polyline& operator=(const Polyline&) = delete;

    // The points, oldest first; out-of-range indices and an empty ring read a default point.
    [[nodiscard]] const Point& operator[](int index) const;
    [[nodiscard]] int Count() const { return count; }
    [[nodiscard]] const Point& Front() const { return (*this)[0]; }
    [[nodiscard]] const Point& Back() const { return (*this)[count - 1]; }
    /// The newest point, to move in place (a trail's head follows its source between accepted points); an
    /// empty ring gives a scratch point that belongs to no strip.
    [[nodiscard]] Point& Back();
    /// The ring's capacity.
    [[nodiscard]] int Length() const { return static_cast<int>(points.size()); }
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }

    /// Forgets every point (the mesh keeps its triangles until the next Flush).
    void Reset();
    /// Appends unconditionally, replacing the oldest point when full.
    void PushBack(const Point& p);
    /// Appends when the point is first, or far and late enough after the last one accepted.
    bool AddPoint(const Point& p);
    /// Writes the ribbon into the mesh.
    void Flush();

    float minDistBetweenPoints = 0.0f;  // 0: no minimum
    float minTimeBetweenPoints = 0.0f;  // seconds; 0: no minimum

private:
    [[nodiscard]] float Now() const;

    std::shared_ptr<XOL::Core::TimeSource> timeSource;
    std::vector<Point> points;  // the ring
    Point scratch;              // what Back() hands out while the ring is empty
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> vertexBuffer;  // four per segment slot
    std::vector<engine::Vector3> normalBuffer;
    std::vector<engine::Vector2> uvBuffer;
    std::vector<std::uint32_t> indices;  // six per segment slot, made once
    int maxIndex = 0;                   // the ring's last slot
    int backIndex = -1;                 // slot of the newest point
    int count = 0;
    float lastPointTimeStamp = 0.0f;
    engine::Vector3 lastPointPosition;
};

}  // namespace XOL::VFX
