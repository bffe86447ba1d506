/*
 * Keeps a mesh's vertices, indices, bounds and revision in step. Set and Exchange put in the new
 * lists, raise the revision and run Validate, which drops bad triangles and measures the box
 * again. Copies take lists and a box that were already checked, so they skip that pass.
 */
#include "engine/render/Mesh.h"

#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

std::uint64_t NextMeshId() {
    static std::uint64_t next = 1;  // main thread only
    return next++;
}

}  // namespace

Mesh::Mesh() : id(NextMeshId()) {}

Mesh::Mesh(std::vector<Vertex> v, std::vector<std::uint32_t> i) : id(NextMeshId()) { Set(std::move(v), std::move(i)); }

// The revision starts again at 1 instead of being copied: the new id alone tells the two meshes
// apart.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices), indices(other.indices), bounds(other.bounds), id(NextMeshId()) {}

// The id stays and the revision rises: same mesh, other contents. Self-assignment leaves both
// alone.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        vertices = other.vertices;
        indices = other.indices;
        bounds = other.bounds;
        ++revision;
    }
    return *this;
}

void Mesh::Set(std::vector<Vertex> v, std::vector<std::uint32_t> i) {
    vertices = std::move(v);
    indices = std::move(i);
    ++revision;
    Validate();
}

void Mesh::Exchange(std::vector<Vertex>& v, std::vector<std::uint32_t>& i) {
    vertices.swap(v);
    indices.swap(i);
    ++revision;
    Validate();
}

void Mesh::Clear() {
    vertices.clear();
    indices.clear();
    bounds = {};
    ++revision;
}

void Mesh::Validate() {
    // Seven indices give whole = 6; the stray one sets dropped, and the rebuild leaves it out.
    const std::size_t whole = indices.size() - indices.size() % 3;
    const auto named = [this](std::size_t t) {
        return indices[t] < vertices.size() && indices[t + 1] < vertices.size() && indices[t + 2] < vertices.size();
    };
    bool dropped = whole != indices.size();
    for (std::size_t t = 0; t < whole && !dropped; t += 3) {
        dropped = !named(t);
    }
    if (dropped) {
        // Only a faulty list is rebuilt: a sound one (every mesh refilled each frame) costs no storage.
        std::vector<std::uint32_t> kept;
        kept.reserve(whole);
        for (std::size_t t = 0; t < whole; t += 3) {
            if (named(t)) {
                kept.insert(kept.end(), {indices[t], indices[t + 1], indices[t + 2]});
            }
        }
        Log::Warning("Mesh", "triangles with indices outside the vertex list were dropped");
        indices = std::move(kept);
    }
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting at a vertex, not the origin, keeps the box tight for a mesh that lies away from it.
    // Vertices that no triangle uses count too.
    Bounds b{vertices[0].position, {}};
    for (const Vertex& vertex : vertices) {
        b = b.Encapsulated(vertex.position);
    }
    bounds = b;
}

}  // namespace engine
