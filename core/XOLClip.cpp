/*
 * Cuts a polygon by one plane after another and describes the result as blends of the original
 * vertices instead of new positions. ClipPolygon starts with one single-index Vertex per corner;
 * for each plane it samples positions, measures their distances and rebuilds the ring, calling
 * Vertex::Merge where an edge crosses the plane. The survivors are appended to the caller's list
 * after the last plane.
 */
#include "core/XOLClip.h"

#include "core/XOLVector3Mix.h"
#include "engine/platform/Log.h"

#include <cstddef>
#include <string>

namespace XOL::Math {

XOLClip::Vertex XOLClip::Vertex::Merge(const Vertex& p, const Vertex& q, float ratio) {
    if (p.vertexIndices.size() == 1 && q.vertexIndices.size() == 1) {
        return Vertex(p.vertexIndices[0], q.vertexIndices[0], ratio);
    }
    Vertex merged;
    merged.vertexIndices.reserve(p.vertexIndices.size() + q.vertexIndices.size());
    merged.ratios.reserve(p.ratios.size() + q.ratios.size());
    merged.vertexIndices.insert(merged.vertexIndices.end(), p.vertexIndices.begin(), p.vertexIndices.end());
    merged.vertexIndices.insert(merged.vertexIndices.end(), q.vertexIndices.begin(), q.vertexIndices.end());
    // p's weights are scaled by 1 - ratio and q's by ratio, so weights that sum to 1 still do:
    // {0.5, 0.5} and {1} at ratio 0.25 give {0.375, 0.375, 0.25}. An index found in both is listed
    // twice, and its weights add up in the blend.
    for (const float r : p.ratios) {
        merged.ratios.push_back(r * (1.0f - ratio));
    }
    for (const float r : q.ratios) {
        merged.ratios.push_back(r * ratio);
    }
    return merged;
}

bool XOLClip::ClipPolygon(std::span<const XOLVector3> vertices, std::span<const XOLPlane> clipPlanes,
                          std::vector<Vertex>& output) {
    return ClipPolygon(vertices, clipPlanes, output, 0, static_cast<int>(vertices.size()));
}

bool XOLClip::ClipPolygon(std::span<const XOLVector3> vertices, std::span<const XOLPlane> clipPlanes,
                          std::vector<Vertex>& output, int offset, int count) {
    // Negative values are refused before the casts, which would turn them into huge sizes.
    if (offset < 0 || count < 0 ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > vertices.size()) {
        engine::Log::Warning("XOLClip", "polygon range " + std::to_string(offset) + " + " + std::to_string(count) +
                                            " lies outside " + std::to_string(vertices.size()) + " vertices");
        return false;
    }
    std::vector<Vertex> working;
    working.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Indices count from the start of vertices, not from offset, so callers sample the whole
        // buffer.
        working.emplace_back(offset + i);
    }
    // Scratch kept across planes; it grows with the list, which each plane can lengthen by one vertex.
    std::vector<float> distances;
    std::vector<Vertex> next;
    for (const XOLPlane& plane : clipPlanes) {
        distances.clear();
        std::size_t inside = 0;
        for (const Vertex& v : working) {
            const float d = plane.GetDistanceToPoint(v.Sample<XOLVector3Mix>(vertices));
            distances.push_back(d);
            if (d >= 0.0f) {
                ++inside;
            }
        }
        if (working.empty() || inside == 0) {
            // Clearing leaves nothing to append, so output stays as it was and the result is
            // false.
            working.clear();
            break;
        }
        if (inside == working.size()) {
            continue;
        }
        next.clear();
        const std::size_t n = working.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const float di = distances[i];
            const float dj = distances[j];
            const bool iInside = di >= 0.0f;
            const bool jInside = dj >= 0.0f;
            if (iInside) {
                next.push_back(working[i]);
            }
            // Exactly one end inside: di and dj lie on opposite sides, so di - dj is not zero.
            if (iInside != jInside) {
                // With di = 3 and dj = -1 the ratio is 3 / 4; with di = -1 and dj = 3 it is -1 /
                // -4 = 1 / 4. It is measured from i in both cases, as Merge expects.
                next.push_back(Vertex::Merge(working[i], working[j], di / (di - dj)));
            }
        }
        working.swap(next);
    }
    output.insert(output.end(), working.begin(), working.end());
    return !working.empty();
}

}  // namespace XOL::Math
