#pragma once

#include <vector>

namespace engine {
class Mesh;
}  // namespace engine

// Whether a mesh is a closed surface wound one way round, and which way: every edge shared by two
// triangles that run along it in opposite directions. The back faces of such a surface are never seen,
// so the renderer may cull them. Private to the renderer.
namespace engine::render::detail {

class MeshWinding {
public:
    /// One side of a triangle, lower corner first, and which way the triangle runs along it (+1 or -1).
    struct Edge {
        float lo[3];
        float hi[3];
        int direction;
    };

    MeshWinding() = delete;

    /// +1 when the triangles of a closed surface run counter-clockwise seen from outside (in the mesh's own
    /// right-handed reading of its coordinates), -1 clockwise, 0 when it is open, wound both ways or empty.
    /// Corners repeated per face (their normals differ) are matched by position. `scratch` is the caller's
    /// buffer, kept for its capacity.
    [[nodiscard]] static int Outward(const Mesh& mesh, std::vector<Edge>& scratch);
};

}  // namespace engine::render::detail
