/*
 * Makes one pass over the triangles and one over their sorted sides. The first adds up a signed
 * volume and records each side with its ends in a fixed order; sorting then brings equal sides
 * together, so a closed surface shows as runs whose directions cancel. Only then does the volume's
 * sign decide the answer.
 */
#include "engine/render/detail/MeshWinding.h"

#include <algorithm>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine::render::detail {

namespace {

bool Less(const Vector3& p, const Vector3& q) { return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z; }

bool SameEdge(const MeshWinding::Edge& a, const MeshWinding::Edge& b) {
    return std::equal(a.lo, a.lo + 3, b.lo) && std::equal(a.hi, a.hi + 3, b.hi);
}

}  // namespace

int MeshWinding::Outward(const Mesh& mesh, std::vector<Edge>& scratch) {
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    if (idx.size() < 12 || idx.size() % 3 != 0) {
        return 0;
    }
    scratch.clear();
    scratch.reserve(idx.size());
    double volume = 0.0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vector3 p[3] = {v[idx[t]].position, v[idx[t + 1]].position, v[idx[t + 2]].position};
        // A collapsed side would be recorded as -1 with nothing to cancel it, so a closed mesh
        // would read as open. The other two sides cancel each other, so skipping loses nothing.
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) {
            continue;
        }
        // Six times the signed volume of the tetrahedron from the origin to this triangle; for a
        // closed surface the sum does not depend on where the origin lies.
        volume += static_cast<double>(Vector3::Dot(p[0], Vector3::Cross(p[1], p[2])));
        for (int e = 0; e < 3; ++e) {
            const Vector3& from = p[e];
            const Vector3& to = p[(e + 1) % 3];
            const bool forward = Less(from, to);
            const Vector3& lo = forward ? from : to;
            const Vector3& hi = forward ? to : from;
            scratch.push_back({{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, forward ? 1 : -1});
        }
    }
    std::sort(scratch.begin(), scratch.end(), [](const Edge& a, const Edge& b) {
        if (!std::equal(a.lo, a.lo + 3, b.lo)) {
            return std::lexicographical_compare(a.lo, a.lo + 3, b.lo, b.lo + 3);
        }
        return std::lexicographical_compare(a.hi, a.hi + 3, b.hi, b.hi + 3);
    });
    for (std::size_t i = 0; i < scratch.size();) {
        // Two triangles give 1 - 1 = 0; four on one side also pass when two run each way.
        int balance = 0;
        std::size_t j = i;
        for (; j < scratch.size() && SameEdge(scratch[i], scratch[j]); ++j) {
            balance += scratch[j].direction;
        }
        if (balance != 0) {
            return 0;  // an open border, or faces wound both ways
        }
        i = j;
    }
    return volume > 0.0 ? 1 : volume < 0.0 ? -1 : 0;
}

}  // namespace engine::render::detail
