/*
 * Turns a mesh, a material and the object's transform into a draw command, and mesh and transform
 * into world-space bounds. Both read the current values at each call.
 */
#include "engine/render/MeshRenderer.h"

#include <utility>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

MeshRenderer::MeshRenderer() : MeshRenderer(PrimitiveType::Box) {}

MeshRenderer::MeshRenderer(PrimitiveType primitive)
    : Renderer(Material::Default(), true), mesh(PrimitiveMesh::Get(primitive)) {}

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> meshToDraw, std::shared_ptr<Material> materialToUse)
    : Renderer(std::move(materialToUse), false), mesh(std::move(meshToDraw)) {}

Bounds MeshRenderer::GetBounds() const {
    const Transform& t = GetObject().GetTransform();
    // Without a mesh the box has no size and sits at the object's position.
    if (mesh == nullptr) {
        return {t.Position(), {}};
    }
    return TransformBounds(mesh->LocalBounds(), t.LocalToWorld());
}

bool MeshRenderer::BuildDraw(render::DrawCommand& out, RenderDevice& /*device*/) {
    if (mesh == nullptr || mesh->IsEmpty()) {
        return false;
    }
    // Stands in for a null material: opaque, lit and white.
    static const Material kDefault;
    const Material& m = SharedMaterial() != nullptr ? *SharedMaterial() : kDefault;
    // Mesh and texture go out as plain pointers, so the mesh and material must stay alive until
    // the command has been used.
    out.mesh = mesh.get();
    out.texture = m.mainTexture.get();
    out.model = GetObject().GetTransform().LocalToWorld();
    out.color = m.color;
    out.uvScale = m.textureScale;
    out.uvOffset = m.textureOffset;
    out.blended = m.transparent;
    out.lit = m.lit;
    return true;
}

}  // namespace engine
