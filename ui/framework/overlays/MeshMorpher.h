#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/math/Vector3.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

// Blends the mesh of its object's mesh renderer towards a target mesh. When it wakes, each vertex is paired
// with the target's vertex of the same texture coordinates (found through both meshes' triangles); a vertex
// without a partner stays where it is. SetMorph writes the blend into a mesh of its own on the renderer.
class MeshMorpher final : public engine::Component {
public:
    static constexpr float kSameUvSquared = 0.001f;
    static constexpr float kShortestNormal = 0.00001f;

    MeshMorpher() = default;
    MeshMorpher(const MeshMorpher&) = default;

    std::shared_ptr<const engine::Mesh> morphMesh;  // the target

    /// 0 shows the renderer's mesh, 1 the target's positions and normals; clamped to that range.
    void SetMorph(float weight);
    /// For each vertex, the target vertex it moves to (its own index when it has none).
    [[nodiscard]] const std::vector<std::size_t>& MorphMap() const { return morphMap; }

    void Awake() override;

private:
    engine::Handle<engine::MeshRenderer> meshFilter;
    std::vector<engine::Mesh::Vertex> vertices;  // the original ones, with everything else they carry
    std::vector<std::uint32_t> indices;
    std::vector<engine::Vector3> morphVertices;  // the partner's, per vertex
    std::vector<engine::Vector3> morphNormals;
    std::vector<std::size_t> morphMap;
    std::shared_ptr<engine::Mesh> destMesh;
};
