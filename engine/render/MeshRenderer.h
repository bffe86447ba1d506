#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Renderer.h"

// Draws a mesh (a primitive or a compound of primitives) at its object's pose with a material: opaque
// ones with the depth test first, transparent ones sorted with the sprites and texts. Lit materials are
// shaded by the scene's directional light.
namespace engine {

class MeshRenderer final : public Renderer {
public:
    /// A unit box with the default opaque white material.
    MeshRenderer();
    explicit MeshRenderer(PrimitiveType primitive);
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);
    MeshRenderer(const MeshRenderer&) = default;

    [[nodiscard]] const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }
    /// Null draws nothing.
    void SetMesh(std::shared_ptr<const Mesh> value) { mesh = std::move(value); }
    void SetPrimitive(PrimitiveType primitive) { mesh = PrimitiveMesh::Get(primitive); }

    [[nodiscard]] Bounds GetBounds() const override;

    [[nodiscard]] std::optional<BoundsKey> LocalBoundsKey() const override { return BoundsKey{mesh.get(), mesh != nullptr ? mesh->Revision() : 0}; }
    [[nodiscard]] RendererKind Kind() const override { return RendererKind::Mesh; }

private:
    bool BuildDraw(render::DrawCommand& out, RenderDevice& device) override;
    [[nodiscard]] bool PreparesDraw() const override { return false; }

    std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
