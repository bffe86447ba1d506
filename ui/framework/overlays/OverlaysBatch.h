#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class MeshRenderer;
}  // namespace engine
class OverlaysLayer;

// One mesh of screen quads that share one texture, drawn by the overlay camera of an OverlaysLayer. Quad i
// owns vertices 4i..4i+3; callers hold the first vertex index. Quads are grouped by depth, one renderer per
// depth (drawn in depth order, then in the layer's batch order). Changes only mark the batch dirty; Flush
// (the layer's frame step) writes them into the other of two meshes and swaps, so a mesh being drawn is
// never rewritten. Made and owned by the layer, on an object under the overlay camera.
class OverlaysBatch final : public engine::Component {
public:
    enum DirtyFlags : std::uint32_t { None = 0, Indices = 1, Vertices = 2, UVs = 4, Colors = 8 };

    static constexpr int kDefaultCapacity = 16;

    OverlaysBatch() = default;
    OverlaysBatch(const OverlaysBatch&) = delete;

    /// `layer` is the object layer its renderers go on; `baseMaterial` gives blending and colour, the texture
    /// is the image.
    void Initialize(int layer, std::shared_ptr<const engine::Texture> image, const engine::Matrix4x4& baseTransform,
                    int capacity, const engine::Material& baseMaterial);
    /// Grows the quad store to at least `capacity` quads.
    void Reserve(int capacity);

    // Quads, by their first vertex index.
    /// Takes a free quad: visible, depth 0, white, of zero size until filled. When none is free the capacity
    /// doubles (logged).
    int AddOverlay();
    /// Frees the quad; an index that names no quad in use is ignored.
    void RemoveOverlay(int index0);
    void SetVisibility(int index0, bool visible);
    void SetDepth(int index0, int depth);
    /// Corners of `screenRect` (pixels from the top left) moved by `transform` and the batch's base transform,
    /// then mapped onto the overlay camera whose pixel rectangle is `cameraRect`.
    void FillVertices(int index0, const engine::Matrix4x4& transform, const engine::Rect& screenRect,
                      const engine::Rect& cameraRect);
    /// `imageRect` in texture pixels from the top left.
    void FillUVs(int index0, const engine::Rect& imageRect);
    void FillColors(int index0, engine::Color color);

    /// Writes what changed into the spare mesh of each depth and swaps; nothing when clean.
    void Flush();
    /// Drops every quad and the renderers' objects.
    void Destroy();

    // Named sprite rectangles of the image (texture pixels from the top left).
    void SetSpriteRect(const std::string& name, const engine::Rect& rect) { spriteRects[name] = rect; }
    [[nodiscard]] std::optional<engine::Rect> GetSpriteRect(const std::string& name) const;
    [[nodiscard]] const std::map<std::string, engine::Rect>& SpriteRects() const { return spriteRects; }

    /// The layer that made it (null once that is gone).
    [[nodiscard]] OverlaysLayer* OwnerLayer() const;
    void SetOwnerLayer(const engine::Handle<OverlaysLayer>& owner) { ownerLayer = owner; }
    [[nodiscard]] int Layer() const { return layer; }
    /// The batch's place in its layer's drawing order.
    [[nodiscard]] int BaseDepth() const { return baseDepth; }
    void SetBaseDepth(int value);
    [[nodiscard]] bool IsDirty() const { return dirtyFlags != None; }
    [[nodiscard]] std::uint32_t Dirty() const { return dirtyFlags; }
    [[nodiscard]] const std::shared_ptr<const engine::Texture>& Image() const { return image; }
    [[nodiscard]] const engine::Matrix4x4& Transform() const { return baseTransform; }
    [[nodiscard]] int Capacity() const { return capacity; }
    [[nodiscard]] int UsedCount() const { return static_cast<int>(usedIndices.size()); }
    /// True on devices drawing through OpenGL, which sample pixel centres without the half-pixel shift.
    [[nodiscard]] bool IsOpenGL() const { return isOpenGL; }
    void SetIsOpenGL(bool value) { isOpenGL = value; }

    // Read back, for tests and for copies into clip layers.
    [[nodiscard]] engine::Vector3 Vertex(int vertex) const { return vertexBuffer.at(static_cast<std::size_t>(vertex)); }
    [[nodiscard]] engine::Vector2 UV(int vertex) const { return uvBuffer.at(static_cast<std::size_t>(vertex)); }
    [[nodiscard]] engine::Color VertexColor(int vertex) const { return colorBuffer.at(static_cast<std::size_t>(vertex)); }

    /// The mapping of one pixel-space corner onto the overlay camera (x across −A/2..A/2, y from 0.5 at the top
    /// to −0.5 at the bottom, z 0.01); without OpenGL it is shifted half a pixel left and up.
    [[nodiscard]] static engine::Vector3 MapCorner(engine::Vector3 p, const engine::Rect& cameraRect, bool isOpenGL);

    void OnDestroy() override;

private:
    struct SubMesh {
        engine::Handle<engine::Object> object;
        engine::Handle<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Mesh> meshes[2];
        int meshSwap = 0;
        int quadsCount = 0;
    };

    [[nodiscard]] bool InUse(int quad) const;
    SubMesh& SubMeshFor(int depth);
    void Rebuild(int depth, SubMesh& subMesh);

    engine::Handle<OverlaysLayer> ownerLayer;
    int layer = 0;
    int capacity = 0;
    std::shared_ptr<engine::Material> material;  // the base material with the image, shared by every depth
    std::shared_ptr<const engine::Texture> image;
    engine::Matrix4x4 baseTransform = engine::Matrix4x4::Identity();
    int baseDepth = 0;
    std::vector<engine::Vector3> vertexBuffer;
    std::vector<engine::Vector2> uvBuffer;
    std::vector<engine::Color> colorBuffer;
    std::vector<bool> visibility;  // per quad
    std::vector<int> quadDepths;   // per quad
    std::vector<bool> used;        // per quad
    std::map<int, SubMesh> subMeshes;  // by depth
    std::vector<int> freeIndices;      // quads, the next free one last
    std::vector<int> usedIndices;      // quads, in order of taking
    std::uint32_t dirtyFlags = None;
    bool isOpenGL = true;  // our only drawing backend is OpenGL
    std::map<std::string, engine::Rect> spriteRects;
};
