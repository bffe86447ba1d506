/*
 * Converts the marker's world position into a pixel of the circuit's map and sends a message only
 * when that pixel changes.
 */
#include "race/laps/TrackMapMarker.h"

#include "race/laps/TrackMap.h"

#include "core/XOLMath.h"

#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>
#include <limits>

void TrackMapMarker::UpdatePosition() {
    const TrackMap* m = map.Get();
    if (m == nullptr) {
        return;
    }
    const XOL::Math::XOLVector3 size = m->bounds.extents() * 2.0f;
    constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
    if (size.x < kEpsilon || size.z < kEpsilon || m->imageWidth <= 0) {
        return;  // a map without extent has no pixel to give
    }
    const float r = static_cast<float>(m->imageHeight) / static_cast<float>(m->imageWidth);
    // One scale serves both axes, so the map is not distorted. For a 200 by 100 picture and a 100
    // by 40 world box, r is 0.5 and s is 50; 25 units right of centre gives u = 0.75, pixel 150.
    const float s = std::max(size.x * r, size.z);
    const XOL::Math::XOLVector3 p = XOL::Math::XOLVector3::FromEngine(GetTransform().Position());
    const XOL::Math::XOLVector3 c = m->bounds.center();
    const float u = std::clamp(r * (p.x - c.x) / s + 0.5f, 0.0f, 1.0f);
    const float v = std::clamp((p.z - c.z) / s + 0.5f, 0.0f, 1.0f);
    const int x = static_cast<int>(std::nearbyint(u * static_cast<float>(m->imageWidth)));
    // Flipped so that larger z lies nearer row 0; the clamps keep a marker outside the map on its
    // edge.
    const int y = static_cast<int>(std::nearbyint((1.0f - v) * static_cast<float>(m->imageHeight)));
    if (x != prevX || y != prevY) {
        prevX = x;
        prevY = y;
        SendMessage("OnMapPosChanged", std::pair<int, int>{x, y});
    }
}
