/*
 * Turns simple solids into flat-shaded triangles collected in one vertex list and one index list.
 * Each shape method works out its corner points and passes them to Quad or Triangle, together with
 * a point inside the solid. Those two compute a face normal, flip it if it points towards that
 * inner point, and store the corners through Add. Shapes can be added in any sequence, since each
 * face refers only to the vertices it has just appended. Build makes a mesh from whatever has been
 * gathered so far.
 */
#include "content/race/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr float kPi = 3.14159265f;

Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A vector of almost no length gives straight up instead of a division by zero, so a collapsed
// face still gets a unit normal.
Vector3 Normalised(Vector3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 1e-8f ? v * (1.0f / l) : Vector3{0.0f, 1.0f, 0.0f};
}

// Turns about +y by `degrees`, the way a heading turns +z towards +x.
Vector3 Yaw(Vector3 v, float degrees) {
    // At 90 degrees the sine is 1 and the cosine 0, so (0, 0, 1) becomes (1, 0, 0); y is
    // untouched.
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

}  // namespace

// Returns the new vertex's index. Nothing is merged with earlier vertices, because neighbouring
// faces need different normals at the same corner for their edges to look sharp.
std::uint32_t MeshBuilder::Add(Vector3 p, Vector3 n, Vector2 uv, Color c) {
    vertices.push_back({p, n, uv, c});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

// The corners must run round the rectangle's edge, not across it: the normal comes from the two
// edges meeting at a, and the triangles share the diagonal from a to c.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector2 uvA, Vector2 uvB, Vector2 uvC,
                       Vector2 uvD, Vector3 inside) {
    Vector3 n = Normalised(Cross(b - a, d - a));
    // The middle of the diagonal, seen from `inside`, gives the outward direction. Only the normal
    // is flipped; the index order stays as given.
    if (Dot(n, (a + c) * 0.5f - inside) < 0.0f) {
        n = -n;
    }
    const std::uint32_t ia = Add(a, n, uvA, color);
    const std::uint32_t ib = Add(b, n, uvB, color);
    const std::uint32_t ic = Add(c, n, uvC, color);
    const std::uint32_t id = Add(d, n, uvD, color);
    indices.insert(indices.end(), {ia, ib, ic, ia, ic, id});
}

// The same normal rule as Quad, measured from the triangle's centroid; its corners always take the
// plain texture point.
void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector3 inside) {
    Vector3 n = Normalised(Cross(b - a, c - a));
    if (Dot(n, (a + b + c) * (1.0f / 3.0f) - inside) < 0.0f) {
        n = -n;
    }
    const std::uint32_t ia = Add(a, n, kPlainUv, color);
    const std::uint32_t ib = Add(b, n, kPlainUv, color);
    const std::uint32_t ic = Add(c, n, kPlainUv, color);
    indices.insert(indices.end(), {ia, ib, ic});
}

void MeshBuilder::Box(Vector3 center, Vector3 size, Color color, Skin skin, float yaw) {
    const Vector3 h = size * 0.5f;
    // The yaw turns each corner's offset about the box's centre, so the centre stays put and the
    // faces stay flat.
    const auto corner = [&](float sx, float sy, float sz) { return center + Yaw({sx * h.x, sy * h.y, sz * h.z}, yaw); };
    // The eight corners: x then y then z, minus side first.
    const Vector3 p000 = corner(-1, -1, -1), p100 = corner(1, -1, -1), p010 = corner(-1, 1, -1), p110 = corner(1, 1, -1);
    const Vector3 p001 = corner(-1, -1, 1), p101 = corner(1, -1, 1), p011 = corner(-1, 1, 1), p111 = corner(1, 1, 1);
    const auto wall = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, float across) {
        if (!skin.facade) {
            Quad(a, b, c, d, color, center);
            return;
        }
        // The wall's size in tiles becomes its texture range: 24 metres across with a 12-metre
        // tile runs u from offset.x to offset.x + 2, two repeats.
        const float u0 = skin.offset.x;
        const float u1 = skin.offset.x + across / skin.tile.x;
        const float v0 = skin.offset.y;
        const float v1 = skin.offset.y + size.y / skin.tile.y;
        Quad(a, b, c, d, color, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, center);
    };
    // Walls wound so their normals point out; each runs bottom-left, bottom-right, top-right, top-left.
    wall(p000, p100, p110, p010, size.x);  // -z
    wall(p101, p001, p011, p111, size.x);  // +z
    wall(p001, p000, p010, p011, size.z);  // -x
    wall(p100, p101, p111, p110, size.z);  // +x
    Quad(p010, p110, p111, p011, color, center);  // roof
    Quad(p001, p101, p100, p000, color, center);  // floor
}

void MeshBuilder::Ground(float x0, float z0, float x1, float z1, float y, Color color) {
    // Sorting the bounds lets callers give any two opposite corners. The inner point one metre
    // below makes the normal face up.
    const float lx = std::min(x0, x1), hx = std::max(x0, x1), lz = std::min(z0, z1), hz = std::max(z0, z1);
    Quad({lx, y, lz}, {hx, y, lz}, {hx, y, hz}, {lx, y, hz}, color, Vector3{(lx + hx) * 0.5f, y - 1.0f, (lz + hz) * 0.5f});
}

void MeshBuilder::Cylinder(Vector3 base, float radiusBottom, float radiusTop, float height, Color color, int segments) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(segments, 3);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0{std::cos(a0), 0.0f, std::sin(a0)};
        const Vector3 d1{std::cos(a1), 0.0f, std::sin(a1)};
        const Vector3 b0 = base + d0 * radiusBottom, b1 = base + d1 * radiusBottom;
        const Vector3 t0 = base + d0 * radiusTop + Vector3{0, height, 0}, t1 = base + d1 * radiusTop + Vector3{0, height, 0};
        // The point halfway up the axis serves as the inside for both the side faces and the cap.
        const Vector3 axis = base + Vector3{0, height * 0.5f, 0};
        // With a top radius of 0, t0 and t1 coincide and the quad narrows to a cone's side; its
        // normal still holds because it is taken from b1, b0 and t1.
        Quad(b1, b0, t0, t1, color, axis);
        // A cone's cap would have no area, so it is left out. No bottom disc is made in either
        // case.
        if (radiusTop > 0.0f) {
            Triangle(base + Vector3{0, height, 0}, t1, t0, color, axis);
        }
    }
}

void MeshBuilder::Gable(Vector3 base, Vector3 size, Color color, bool ridgeAlongX) {
    const Vector3 h = size * 0.5f;
    // A point 30 percent up the middle lies within the prism, below both slopes.
    const Vector3 in{base.x, base.y + size.y * 0.3f, base.z};
    if (!ridgeAlongX) {
        const Vector3 a{base.x - h.x, base.y, base.z - h.z}, b{base.x + h.x, base.y, base.z - h.z};
        const Vector3 c{base.x + h.x, base.y, base.z + h.z}, d{base.x - h.x, base.y, base.z + h.z};
        const Vector3 r0{base.x, base.y + size.y, base.z - h.z}, r1{base.x, base.y + size.y, base.z + h.z};
        // Two sloping quads and two end triangles; the underside is left open. The other branch
        // builds the same four faces with the ridge turned to x.
        Quad(d, a, r0, r1, color, in);
        Quad(b, c, r1, r0, color, in);
        Triangle(a, b, r0, color, in);
        Triangle(c, d, r1, color, in);
    } else {
        const Vector3 a{base.x - h.x, base.y, base.z - h.z}, b{base.x + h.x, base.y, base.z - h.z};
        const Vector3 c{base.x + h.x, base.y, base.z + h.z}, d{base.x - h.x, base.y, base.z + h.z};
        const Vector3 r0{base.x - h.x, base.y + size.y, base.z}, r1{base.x + h.x, base.y + size.y, base.z};
        Quad(a, b, r1, r0, color, in);
        Quad(c, d, r0, r1, color, in);
        Triangle(d, a, r0, color, in);
        Triangle(b, c, r1, color, in);
    }
}

void MeshBuilder::Pyramid(Vector3 base, Vector3 size, Color color) {
    const Vector3 h = size * 0.5f;
    const Vector3 a{base.x - h.x, base.y, base.z - h.z}, b{base.x + h.x, base.y, base.z - h.z};
    const Vector3 c{base.x + h.x, base.y, base.z + h.z}, d{base.x - h.x, base.y, base.z + h.z};
    const Vector3 top{base.x, base.y + size.y, base.z};
    // A quarter of the height is the pyramid's centre of mass, well inside all four sides. There
    // is no base face.
    const Vector3 in{base.x, base.y + size.y * 0.25f, base.z};
    Triangle(a, b, top, color, in);
    Triangle(b, c, top, color, in);
    Triangle(c, d, top, color, in);
    Triangle(d, a, top, color, in);
}

void MeshBuilder::Blob(Vector3 center, Vector3 size, Color color, int rings, int sectors) {
    // Two rings are the least that give a top and a bottom row; with exactly two, the loop makes
    // only pole triangles.
    rings = std::max(rings, 2);
    sectors = std::max(sectors, 3);
    const Vector3 r = size * 0.5f;
    const auto at = [&](int ring, int sector) {
        // phi runs from the top pole at 0 to the bottom pole at pi, theta once round the upright
        // axis; the unit point is then stretched by the half sizes.
        const float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float theta = 2.0f * kPi * static_cast<float>(sector) / static_cast<float>(sectors);
        const Vector3 unit{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
        return Vector3{center.x + unit.x * r.x, center.y + unit.y * r.y, center.z + unit.z * r.z};
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < sectors; ++s) {
            const Vector3 a = at(ring, s), b = at(ring, s + 1), c = at(ring + 1, s + 1), d = at(ring + 1, s);
            // In the top row a and b are the same pole point, and in the bottom row c and d are,
            // so each cell there is one triangle. The defaults of 6 rings and 8 sectors give 16
            // triangles and 32 quads.
            if (ring == 0) {
                Triangle(a, c, d, color, center);
            } else if (ring == rings - 1) {
                Triangle(a, b, d, color, center);
            } else {
                Quad(a, b, c, d, color, center);
            }
        }
    }
}

void MeshBuilder::Beam(Vector3 from, Vector3 to, float thickness, Color color) {
    const Vector3 axis = to - from;
    const Vector3 along = Normalised(axis);
    // The helper must not be parallel to the beam, or the cross product would vanish. A beam close
    // to vertical therefore uses x instead of y.
    const Vector3 helper = std::fabs(along.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    const Vector3 side = Normalised(Cross(helper, along)) * (thickness * 0.5f);
    const Vector3 up = Normalised(Cross(along, side)) * (thickness * 0.5f);
    // Offsets of half the thickness along two directions square to the beam, listed round the
    // section so that neighbours share a side face. The two ends stay open.
    const Vector3 c[4] = {side + up, side * -1.0f + up, side * -1.0f - up, side - up};
    for (int i = 0; i < 4; ++i) {
        const Vector3 a = from + c[i], b = from + c[(i + 1) % 4];
        Quad(a, b, b + axis, a + axis, color, from + axis * 0.5f);
    }
}

std::shared_ptr<const engine::Mesh> MeshBuilder::Build() const { return std::make_shared<const engine::Mesh>(vertices, indices); }

}  // namespace content
