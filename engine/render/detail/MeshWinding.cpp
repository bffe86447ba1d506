#include "engine/render/detail/MeshWinding.h"

#include <algorithm>
#include <map>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine::render::detail {

int MeshWinding::Outward(const Mesh& mesh) {
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    if (idx.size() < 12 || idx.size() % 3 != 0) {
        return 0;
    }
    struct Key {
        float a[3];
        float b[3];
        bool operator<(const Key& o) const {
            return std::lexicographical_compare(a, a + 3, o.a, o.a + 3) ||
                   (std::equal(a, a + 3, o.a) && std::lexicographical_compare(b, b + 3, o.b, o.b + 3));
        }
    };
    const auto less = [](const Vector3& p, const Vector3& q) {
        return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
    };
    std::map<Key, int> edges;  // each edge once, lower corner first: +1 per run that way, -1 per run back
    double volume = 0.0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vector3 p[3] = {v[idx[t]].position, v[idx[t + 1]].position, v[idx[t + 2]].position};
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) {
            continue;
        }
        volume += static_cast<double>(Vector3::Dot(p[0], Vector3::Cross(p[1], p[2])));
        for (int e = 0; e < 3; ++e) {
            const Vector3& from = p[e];
            const Vector3& to = p[(e + 1) % 3];
            const bool forward = less(from, to);
            const Vector3& lo = forward ? from : to;
            const Vector3& hi = forward ? to : from;
            edges[Key{{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}}] += forward ? 1 : -1;
        }
    }
    for (const auto& [edge, balance] : edges) {
        if (balance != 0) {
            return 0;  // an open border, or faces wound both ways
        }
    }
    return volume > 0.0 ? 1 : volume < 0.0 ? -1 : 0;
}

}  // namespace engine::render::detail
