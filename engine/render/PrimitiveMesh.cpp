/*
 * Generates five basic shapes and merges posed, tinted copies of them into single meshes. Each
 * shape function collects vertices and indices in a Builder, whose Take turns them into a Mesh.
 * Build makes a new mesh at each call, while Get hands out shared ones that are built once;
 * Compound reads its parts through Get.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/math/Matrix4x4.h"

namespace engine {
namespace {

using Vertex = Mesh::Vertex;

// Add returns the index of the vertex it stored, and triangles are made from those indices. Take
// moves both lists out, so a builder serves for one mesh.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        vertices.push_back({p, n, uv, Color::White()});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Corners in order lower-left, lower-right, upper-right, upper-left of the face seen from outside.
    void Face(Vector3 center, Vector3 right, Vector3 up, Vector3 normal) {
        // right and up are half edges: the box's front has centre (0, 0, -0.5), right (0.5, 0, 0)
        // and up (0, 0.5, 0), so this corner is (-0.5, -0.5, -0.5). Faces share no vertices, which
        // lets each keep its own flat normal and full texture square.
        const std::uint32_t a = Add(center - right - up, normal, {0.0f, 0.0f});
        const std::uint32_t b = Add(center + right - up, normal, {1.0f, 0.0f});
        const std::uint32_t c = Add(center + right + up, normal, {1.0f, 1.0f});
        const std::uint32_t d = Add(center - right + up, normal, {0.0f, 1.0f});
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    Mesh Take() { return Mesh(std::move(vertices), std::move(indices)); }
};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 16;

Mesh BuildBox() {
    Builder b;
    const float h = 0.5f;
    b.Face({0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});   // front, facing a camera that looks along +z
    b.Face({0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});    // back
    b.Face({h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});     // right
    b.Face({-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});  // left
    b.Face({0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});     // top
    b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});  // bottom
    return b.Take();
}

Mesh BuildCylinder() {
    Builder b;
    const float r = 0.5f;
    // One column more than there are segments: the last repeats the first one's place but has t =
    // 1, so the texture runs on to its edge instead of back to 0. At i = 6, t is 0.25 and the
    // normal points along +z.
    for (int i = 0; i <= kRoundSegments; ++i) {
        const float t = static_cast<float>(i) / kRoundSegments;
        const float angle = t * 2.0f * kPi;
        const Vector3 n{std::cos(angle), 0.0f, std::sin(angle)};
        b.Add({n.x * r, -1.0f, n.z * r}, n, {t, 0.0f});
        b.Add({n.x * r, 1.0f, n.z * r}, n, {t, 1.0f});
    }
    for (int i = 0; i < kRoundSegments; ++i) {
        // Each column added two vertices, bottom then top, so base and base + 1 are this column
        // and base + 2 and base + 3 the next.
        const auto base = static_cast<std::uint32_t>(i * 2);
        b.Triangle(base, base + 1, base + 3);
        b.Triangle(base, base + 3, base + 2);
    }
    // The caps need vertices of their own, since their normals point along y and those of the side
    // point outwards.
    for (const float y : {-1.0f, 1.0f}) {
        const Vector3 n{0.0f, y, 0.0f};
        const std::uint32_t center = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        for (int i = 0; i <= kRoundSegments; ++i) {
            const float angle = static_cast<float>(i) / kRoundSegments * 2.0f * kPi;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            b.Add({c * r, y, s * r}, n, {0.5f + c * 0.5f, 0.5f + s * 0.5f});
        }
        for (int i = 0; i < kRoundSegments; ++i) {
            // The rim follows its centre directly. The side takes 50 vertices, so the first centre
            // is 50 and its rim 51 to 75; the last triangle is 50, 74, 75.
            const auto rim = center + 1 + static_cast<std::uint32_t>(i);
            b.Triangle(center, rim, rim + 1);
        }
    }
    return b.Take();
}

Mesh BuildSphere() {
    Builder b;
    const float r = 0.5f;
    for (int ring = 0; ring <= kSphereRings; ++ring) {
        // Ring 0 is the bottom pole, ring 8 the equator (v = 0.5, y = 0, ringRadius = 1) and ring
        // 16 the top pole. A pole ring still has 25 vertices, all at practically one point but
        // with different u.
        const float v = static_cast<float>(ring) / kSphereRings;
        const float polar = v * kPi;  // 0 at the bottom pole
        const float y = -std::cos(polar);
        const float ringRadius = std::sin(polar);
        for (int i = 0; i <= kRoundSegments; ++i) {
            const float u = static_cast<float>(i) / kRoundSegments;
            const float angle = u * 2.0f * kPi;
            const Vector3 n{std::cos(angle) * ringRadius, y, std::sin(angle) * ringRadius};
            b.Add(n * r, n, {u, v});
        }
    }
    const std::uint32_t stride = kRoundSegments + 1;
    for (std::uint32_t ring = 0; ring < kSphereRings; ++ring) {
        for (std::uint32_t i = 0; i < kRoundSegments; ++i) {
            // a lies on this ring and c straight above it on the next: ring 1, i = 2 gives a = 27
            // and c = 52. At the poles one of the two triangles has practically no area.
            const std::uint32_t a = ring * stride + i;
            const std::uint32_t c = a + stride;
            b.Triangle(a, c + 1, a + 1);
            b.Triangle(a, c, c + 1);
        }
    }
    return b.Take();
}

Mesh BuildPlane() {
    Builder b;
    // Half edges of 5 make a square of 10 by 10 units facing +y, with the texture spread over it
    // once.
    b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
    return b.Take();
}

Mesh BuildQuad() {
    Builder b;
    b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return b.Take();
}

}  // namespace

Mesh PrimitiveMesh::Build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return BuildBox();
        case PrimitiveType::Cylinder: return BuildCylinder();
        case PrimitiveType::Sphere: return BuildSphere();
        case PrimitiveType::Plane: return BuildPlane();
        case PrimitiveType::Quad: return BuildQuad();
    }
    // Reached only by a value outside the enumerators; Get falls back to the box as well.
    return BuildBox();
}

std::shared_ptr<const Mesh> PrimitiveMesh::Get(PrimitiveType type) {
    // Indexed by the enumerator's value, so the order here must follow those values. The first
    // call builds all five.
    static const std::array<std::shared_ptr<const Mesh>, 5> meshes = {
        std::make_shared<const Mesh>(BuildBox()), std::make_shared<const Mesh>(BuildCylinder()),
        std::make_shared<const Mesh>(BuildSphere()), std::make_shared<const Mesh>(BuildPlane()),
        std::make_shared<const Mesh>(BuildQuad())};
    const auto index = static_cast<std::size_t>(type);
    return index < meshes.size() ? meshes[index] : meshes[0];
}

// Appends the parts in order, each with its own pose and colour. No parts give an empty mesh.
std::shared_ptr<const Mesh> PrimitiveMesh::Compound(std::span<const Part> parts) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const Part& part : parts) {
        const std::shared_ptr<const Mesh> source = Get(part.type);
        const Matrix4x4 pose = Matrix4x4::TRS(part.position, part.rotation, part.scale);
        // Normals take the inverse scale, so a flattened box keeps faces that point straight out.
        const Vector3 inverseScale{part.scale.x != 0.0f ? 1.0f / part.scale.x : 0.0f,
                                   part.scale.y != 0.0f ? 1.0f / part.scale.y : 0.0f,
                                   part.scale.z != 0.0f ? 1.0f / part.scale.z : 0.0f};
        // A part's indices count from its own first vertex. After a box (24 vertices) base is 24,
        // so the next part's index 0 becomes 24.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vertex& v : source->Vertices()) {
            // Scale comes before rotation, as in the pose. With a y scale of 0.1 the normal (0, 1,
            // 0) becomes (0, 10, 0), and normalizing brings it back to unit length. An axis scaled
            // to 0 adds nothing to the normal, which avoids a division by zero.
            const Vector3 n = part.rotation.Rotate(Vector3::Scale(v.normal, inverseScale)).Normalized();
            vertices.push_back({pose.MultiplyPoint3x4(v.position), n, v.uv, v.color * part.color});
        }
        for (const std::uint32_t i : source->Indices()) {
            indices.push_back(base + i);
        }
    }
    return std::make_shared<const Mesh>(std::move(vertices), std::move(indices));
}

}  // namespace engine
