/*
 * Pairs vertices with a target mesh once, in Awake, then blends positions and normals on demand in
 * SetMorph. The target has to be set before Awake, since later changes to it are not read. Each
 * blend starts from the stored original vertices, so repeated calls do not accumulate error.
 */
#include "ui/framework/overlays/MeshMorpher.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector2.h"

namespace {

float SquaredDistance(engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 d = a - b;
    return engine::Vector2::Dot(d, d);
}

}  // namespace

void MeshMorpher::Awake() {
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr || renderer->GetMesh() == nullptr) {
        engine::Log::Warning("MeshMorpher", "no mesh to morph on " + GetObject().Name());
        // Leaves the handle and `destMesh` empty, which turns SetMorph into a no-op.
        return;
    }
    meshFilter = renderer->HandleAs<engine::MeshRenderer>();
    vertices = renderer->GetMesh()->Vertices();
    indices = renderer->GetMesh()->Indices();
    morphMap.resize(vertices.size());
    morphVertices.resize(vertices.size());
    morphNormals.resize(vertices.size());
    std::vector<bool> matched(vertices.size(), false);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        morphMap[i] = i;
        morphVertices[i] = vertices[i].position;
        morphNormals[i] = vertices[i].normal;
    }
    if (morphMesh != nullptr) {
        const auto& target = morphMesh->Vertices();
        // Vertices shared by several triangles recur here; `matched` spares paired ones a second
        // search of the target.
        for (const std::uint32_t i : indices) {
            if (matched[i]) {
                continue;
            }
            for (const std::uint32_t j : morphMesh->Indices()) {
                // The first target vertex within the tolerance wins, not the nearest; a squared
                // limit of 0.001 is a distance of about 0.032.
                if (SquaredDistance(vertices[i].uv, target[j].uv) < kSameUvSquared) {
                    morphMap[i] = j;
                    morphVertices[i] = target[j].position;
                    morphNormals[i] = target[j].normal;
                    matched[i] = true;
                    break;
                }
            }
        }
    }
    // A separate mesh, so blending never writes into the one the renderer came with.
    destMesh = std::make_shared<engine::Mesh>(vertices, indices);
    renderer->SetMesh(destMesh);
}

void MeshMorpher::SetMorph(float weight) {
    engine::MeshRenderer* renderer = meshFilter.Get();
    if (renderer == nullptr || destMesh == nullptr) {
        return;
    }
    const float w = std::clamp(weight, 0.0f, 1.0f);
    std::vector<engine::Mesh::Vertex> out = vertices;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].position = vertices[i].position + (morphVertices[i] - vertices[i].position) * w;
        const engine::Vector3 n = vertices[i].normal + (morphNormals[i] - vertices[i].normal) * w;
        const float length = n.Magnitude();
        // Opposite normals cancel at weight 0.5; the zero vector avoids dividing by a length near
        // zero.
        out[i].normal = length < kShortestNormal ? engine::Vector3{} : n / length;
    }
    destMesh->Set(std::move(out), indices);
    renderer->SetMesh(destMesh);
}
