#pragma once

#include "core/XOLMix.h"
#include "core/XOLPlane.h"
#include "core/XOLVector3.h"

#include <span>
#include <vector>

// Clips a convex polygon against planes and describes each resulting vertex as a weighted blend of input
// vertices, so that any per-vertex attribute (position, colour, texture coordinate) can be blended the same
// way afterwards with Vertex::Sample.
namespace XOL::Math {

class XOLClip {
public:
    /// The blend sum over k of ratios[k] x input[vertexIndices[k]].
    struct Vertex {
        std::vector<int> vertexIndices;
        std::vector<float> ratios;  // same length as vertexIndices

        Vertex() = default;
        explicit Vertex(int index) : vertexIndices{index}, ratios{1.0f} {}
        /// The point at ratio r from index0 to index1.
        Vertex(int index0, int index1, float r) : vertexIndices{index0, index1}, ratios{1.0f - r, r} {}

        /// This vertex's blend of the buffer's entries, through the mixing implementation Mixer (for
        /// example XOLVector3Mix for positions).
        template <typename Mixer>
        [[nodiscard]] typename Mixer::ValueType Sample(std::span<const typename Mixer::ValueType> buffer) const {
            return XOLMix<typename Mixer::ValueType, Mixer>::Mix(buffer, vertexIndices, ratios);
        }

        /// The point at ratio from p to q, as one blend of their input vertices.
        static Vertex Merge(const Vertex& p, const Vertex& q, float ratio);
    };

    XOLClip() = delete;

    /// Clips the polygon of count positions starting at offset against every plane (keeping the side where
    /// the plane's distance is >= 0), appends the resulting vertices to output (which is not cleared) and
    /// returns whether any vertex remains. A range outside vertices is rejected with a warning.
    static bool ClipPolygon(std::span<const XOLVector3> vertices, std::span<const XOLPlane> clipPlanes,
                            std::vector<Vertex>& output, int offset, int count);
    static bool ClipPolygon(std::span<const XOLVector3> vertices, std::span<const XOLPlane> clipPlanes,
                            std::vector<Vertex>& output);
};

}  // namespace XOL::Math
