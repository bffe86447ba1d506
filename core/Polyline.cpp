/*
 * Keeps recent points in a ring and expands them into a triangle mesh. AddPoint filters candidates
 * by distance and time and hands accepted ones to PushBack, which advances backIndex and count;
 * operator[] turns age order into ring slots from those two. Flush reads the points through it and
 * rebuilds every vertex, so a changed point shows only after the next Flush.
 */
#include "core/Polyline.h"

#include "core/TimeManager.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace XOL::VFX {

// maxIndex is computed from points, so points must stay declared before it in the class.
Polyline::Polyline(int capacity, std::shared_ptr<XOL::Core::TimeSource> source)
    : timeSource(std::move(source)),
      points(static_cast<std::size_t>(std::max(capacity, 2))),
      mesh(std::make_shared<engine::Mesh>()),
      maxIndex(static_cast<int>(points.size()) - 1) {
    const std::size_t segments = points.size() - 1;
    vertexBuffer.resize(segments * 4u);
    normalBuffer.resize(segments * 4u);
    uvBuffer.resize(segments * 4u);
    indices.reserve(segments * 6u);
    for (std::size_t s = 0; s < segments; ++s) {
        const auto b = static_cast<std::uint32_t>(s * 4u);
        // Two triangles of the same winding share the edge b + 1 to b + 2; b and b + 1 are the
        // sides at the older point, b + 2 and b + 3 those at the newer.
        for (const std::uint32_t i : {b, b + 1, b + 2, b + 2, b + 1, b + 3}) {
            indices.push_back(i);
        }
    }
}

const Polyline::Point& Polyline::operator[](int index) const {
    static const Point kNone{};
    if (index < 0 || index >= count) {
        return kNone;
    }
    // The oldest point sits count - 1 slots behind the newest.
    const int slot = (backIndex - (count - 1) + index + Length()) % Length();
    // With capacity 4 after six pushes, backIndex is 1 and count is 4, so index 0 reads slot (1 -
    // 3 + 0 + 4) % 4 = 2. Adding Length() keeps the left side of % from going negative.
    return points[static_cast<std::size_t>(slot)];
}

Polyline::Point& Polyline::Back() {
    if (count == 0) {
        scratch = Point{};
        return scratch;
    }
    return points[static_cast<std::size_t>(backIndex)];
}

void Polyline::Reset() {
    count = 0;
    backIndex = -1;
}

void Polyline::PushBack(const Point& p) {
    backIndex = backIndex >= maxIndex ? 0 : backIndex + 1;
    points[static_cast<std::size_t>(backIndex)] = p;
    count = std::min(count + 1, Length());
}

float Polyline::Now() const {
    if (timeSource != nullptr) {
        return timeSource->TotalTime();
    }
    const TimeManager* clock = TimeManager::Instance();
    return clock != nullptr && clock->MasterSource() != nullptr ? clock->MasterSource()->TotalTime() : 0.0f;
}

// With a 0.1 s interval and the last stamp at 1.00, a point accepted at 1.13 is stamped 1.10, so
// the next is due at 1.20 rather than 1.23.
bool Polyline::AddPoint(const Point& p) {
    const float t = Now();
    const float dt = t - lastPointTimeStamp;
    const bool farEnough = minDistBetweenPoints <= 0.0f ||
                           engine::Vector3::Distance(p.point, lastPointPosition) >= minDistBetweenPoints;
    const bool lateEnough = minTimeBetweenPoints <= 0.0f || dt >= minTimeBetweenPoints;
    if (!p.isFirst && !(farEnough && lateEnough)) {
        return false;
    }
    PushBack(p);
    // Keeps the cadence: a point that came late by less than one interval does not push the next one back.
    lastPointTimeStamp = t - std::min(minTimeBetweenPoints, dt - minTimeBetweenPoints);
    lastPointPosition = p.point;
    return true;
}

void Polyline::Flush() {
    const std::size_t slots = points.size() - 1;
    const engine::Vector3 rest = count > 0 ? Back().point : engine::Vector3{};
    for (std::size_t s = 0; s < slots; ++s) {
        const std::size_t v = s * 4u;
        const int i = static_cast<int>(s);
        // Slot s joins points s and s + 1 by age: with three points, slots 0 and 1 can draw and
        // the later ones collapse.
        if (i + 1 >= count || (*this)[i + 1].isFirst) {
            // No quad here: all four corners on one spot, so the slot draws nothing and stretches no bounds.
            const engine::Vector3 at = i + 1 < count ? (*this)[i + 1].point : rest;
            std::fill_n(vertexBuffer.begin() + static_cast<std::ptrdiff_t>(v), 4, at);
            std::fill_n(normalBuffer.begin() + static_cast<std::ptrdiff_t>(v), 4, engine::Vector3{});
            std::fill_n(uvBuffer.begin() + static_cast<std::ptrdiff_t>(v), 4, engine::Vector2{});
            continue;
        }
        const Point* ends[2] = {&(*this)[i], &(*this)[i + 1]};
        for (std::size_t e = 0; e < 2; ++e) {
            const Point& p = *ends[e];
            // Normalizing leaves the length to width alone: width 2 puts each edge 1 unit from the
            // point.
            const engine::Vector3 side = engine::Vector3::Cross(p.normal, p.tangent).Normalized() * (p.width * 0.5f);
            vertexBuffer[v + e * 2] = p.point - side;
            vertexBuffer[v + e * 2 + 1] = p.point + side;
            normalBuffer[v + e * 2] = p.normal;
            normalBuffer[v + e * 2 + 1] = p.normal;
            uvBuffer[v + e * 2] = {p.u0, p.v};
            uvBuffer[v + e * 2 + 1] = {p.u1, p.v};
        }
    }
    std::vector<engine::Mesh::Vertex> vertices(vertexBuffer.size());
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        vertices[k] = {vertexBuffer[k], normalBuffer[k], uvBuffer[k], engine::Color::White()};
    }
    mesh->Set(std::move(vertices), indices);
}

}  // namespace XOL::VFX
