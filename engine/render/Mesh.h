#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Triangles in an object's local space, with normals, texture coordinates and vertex colours (which tint
// the material's colour: compound shapes colour their parts this way, texts their rich-text spans). Meshes
// are shared by the renderers that show them; the primitive ones are immutable. Every mesh has an id and a
// revision so the drawing backend knows when to upload it again.
namespace engine {

class Mesh {
public:
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Vector2 uv;  // (0, 0) is the texture's lower-left corner
        Color color = Color::White();
    };

    Mesh();
    /// Indices that name no vertex are dropped, with their whole triangle (one log line).
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    /// A copy is a different mesh to the backend: it gets an id of its own.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    /// Replaces the triangles; the same checks as the constructor.
    void Set(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    /// Set for a mesh refilled every frame: takes the caller's triangles and hands back the ones it had, so
    /// the next fill reuses their storage and nothing is allocated once both have grown.
    void Exchange(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);
    void Clear();

    [[nodiscard]] const std::vector<Vertex>& Vertices() const { return vertices; }
    /// Three per triangle.
    [[nodiscard]] const std::vector<std::uint32_t>& Indices() const { return indices; }
    [[nodiscard]] bool IsEmpty() const { return indices.empty(); }
    /// The box around every vertex, in local space; zero for an empty mesh.
    [[nodiscard]] const Bounds& LocalBounds() const { return bounds; }
    [[nodiscard]] std::uint64_t Id() const { return id; }
    [[nodiscard]] std::uint64_t Revision() const { return revision; }

private:
    void Validate();

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Bounds bounds;
    std::uint64_t id;
    std::uint64_t revision = 1;
};

}  // namespace engine
