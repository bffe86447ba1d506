#pragma once

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

// Gathers the primitives of one piece of scenery into a single mesh, so that a whole row of buildings is one
// draw item. Each part is tinted by a vertex colour. A part's faces take texture coordinates in one of two
// ways: walls tile the facade texture by their size in metres (one tile every `tile` metres), and plain
// parts sample one fixed point of it (a white wall texel), so roofs, ground and props show just their
// colour with the same material.
namespace content {

/// How a part samples the texture.
struct MeshSkin {
    bool facade = false;                  // tile by size; otherwise the plain point
    engine::Vector2 tile{12.0f, 12.0f};   // metres per texture repeat, across and up
    engine::Vector2 offset{0.0f, 0.0f};   // shifts the tiling, in repeats
};

class MeshBuilder {
public:
    using Skin = MeshSkin;
    static constexpr engine::Vector2 kPlainUv{0.02f, 0.02f};

    /// An axis-aligned box (turned about +y by `yaw` degrees), centred at `center`. Its floor and roof are
    /// always plain.
    void Box(engine::Vector3 center, engine::Vector3 size, engine::Color color, Skin skin = {}, float yaw = 0.0f);
    /// A box resting on the ground: `base` is the middle of its bottom face.
    void Block(engine::Vector3 base, engine::Vector3 size, engine::Color color, Skin skin = {}, float yaw = 0.0f) {
        Box({base.x, base.y + size.y * 0.5f, base.z}, size, color, skin, yaw);
    }
    /// A flat upward rectangle from (x0, z0) to (x1, z1) at height y.
    void Ground(float x0, float z0, float x1, float z1, float y, engine::Color color);
    /// An upright cylinder (or cone when the radii differ) standing on `base`.
    void Cylinder(engine::Vector3 base, float radiusBottom, float radiusTop, float height, engine::Color color,
                  int segments = 10);
    /// A gable roof: a triangular prism on `base` (the middle of its bottom), ridge along z, or along x when
    /// `ridgeAlongX`.
    void Gable(engine::Vector3 base, engine::Vector3 size, engine::Color color, bool ridgeAlongX = false);
    /// A four-sided pyramid on `base`.
    void Pyramid(engine::Vector3 base, engine::Vector3 size, engine::Color color);
    /// A squashed sphere (a tree crown, a rock): centre and diameters.
    void Blob(engine::Vector3 center, engine::Vector3 size, engine::Color color, int rings = 6, int sectors = 8);
    /// A thin beam between two points (a cable, a girder), `thickness` across.
    void Beam(engine::Vector3 from, engine::Vector3 to, float thickness, engine::Color color);

    [[nodiscard]] bool Empty() const { return indices.empty(); }
    [[nodiscard]] std::size_t VertexCount() const { return vertices.size(); }
    /// The mesh so far (the builder may go on).
    [[nodiscard]] std::shared_ptr<const engine::Mesh> Build() const;

private:
    // Faces are drawn from both sides, so only the normal's side matters: it points away from `inside`.
    void Quad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d, engine::Color color,
              engine::Vector2 uvA, engine::Vector2 uvB, engine::Vector2 uvC, engine::Vector2 uvD, engine::Vector3 inside);
    void Quad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d, engine::Color color,
              engine::Vector3 inside) {
        Quad(a, b, c, d, color, kPlainUv, kPlainUv, kPlainUv, kPlainUv, inside);
    }
    void Triangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Color color, engine::Vector3 inside);
    std::uint32_t Add(engine::Vector3 p, engine::Vector3 n, engine::Vector2 uv, engine::Color c);

    std::vector<engine::Mesh::Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

}  // namespace content
