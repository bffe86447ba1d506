#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

// The base of every component that puts something on screen (meshes, sprites, texts). While active and
// enabled it is known to the world's render device, which asks it each frame for its world box and its
// draw command. It holds a material shared with other renderers until GetMaterial gives it its own copy.
namespace engine {

class RenderDevice;
namespace render {
struct DrawCommand;
}

enum class RendererKind { Mesh = 0, Sprite = 1, Text = 2, Particles = 3 };

class Renderer : public Component {
public:
    // Sorting among blended renderers: lower layers first, then lower orders, then farther ones.
    [[nodiscard]] int SortingLayerID() const { return sortingLayerID; }
    void SetSortingLayerID(int value) { sortingLayerID = value; }
    [[nodiscard]] int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

    // Clipping (scrolling lists): with a clip rectangle, only the pixels inside it are drawn, under every
    // camera. Screen pixels with the origin at the bottom left, as the draw records' screen rectangles and
    // Camera::WorldToScreenPoint count them. A renderer whose screen rectangle lies wholly outside its clip
    // rectangle is not drawn at all (no draw command, no draw record).
    [[nodiscard]] const std::optional<Rect>& ClipRect() const { return clipRect; }
    void SetClipRect(const Rect& screenPixels) { clipRect = screenPixels; }
    void ClearClipRect() { clipRect.reset(); }

    // Material.
    /// The material as shared with other renderers (may be null: then the kind's default is used).
    [[nodiscard]] const std::shared_ptr<Material>& SharedMaterial() const { return material; }
    void SetSharedMaterial(std::shared_ptr<Material> value);
    /// This renderer's own material: the first call copies the shared one, so changes stay here.
    Material& GetMaterial();

    /// The world-space box around what is drawn.
    [[nodiscard]] virtual Bounds GetBounds() const = 0;
    /// The same, kept between calls and computed again only when the transform (or an ancestor) or what
    /// is drawn changed.
    const Bounds& WorldBounds();
    [[nodiscard]] virtual RendererKind Kind() const = 0;
    /// The colour it is tinted with as a whole: the material's, times the renderer's own where it has one.
    [[nodiscard]] virtual Color TintColor() const { return material != nullptr ? material->color : Color::White(); }

    void OnEnable() override;
    void OnDisable() override;
    ~Renderer() override;

protected:
    /// `ownMaterial`: the material was made for this renderer alone, so GetMaterial need not copy it.
    Renderer(std::shared_ptr<Material> material, bool ownMaterial);
    /// The copy shares the original's material, as a copied template does.
    Renderer(const Renderer& other);

    /// What the local box depends on: while both stay the same (and the transform does not change), the
    /// world box is kept. The default, no key, computes it every time (particles move on their own).
    struct BoundsKey {
        const void* source = nullptr;
        std::uint64_t revision = 0;
        constexpr bool operator==(const BoundsKey&) const = default;
    };
    [[nodiscard]] virtual std::optional<BoundsKey> LocalBoundsKey() const { return std::nullopt; }

    /// The box `local` moved by `localToWorld`, enclosing all eight corners.
    static Bounds TransformBounds(const Bounds& local, const Matrix4x4& localToWorld);

private:
    friend class RenderDevice;
    /// Brings cached geometry up to date before the frame's commands are built (texts lay out here).
    virtual void PrepareDraw(RenderDevice& /*device*/) {}
    /// False for a kind whose PrepareDraw does nothing, so the device need not call it every frame.
    [[nodiscard]] virtual bool PreparesDraw() const { return true; }
    /// Fills the command; false when there is nothing to draw.
    virtual bool BuildDraw(render::DrawCommand& out, RenderDevice& device) = 0;

    std::shared_ptr<Material> material;
    std::optional<Rect> clipRect;
    Bounds cachedBounds;
    BoundsKey cachedKey;
    std::uint64_t cachedStamp = 0;
    bool boundsCached = false;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    RenderDevice* device = nullptr;   // the device it is registered with, and its place in the device's list
    std::uint32_t deviceSlot = kNoSlot;
    // Read by the device when it registers the renderer: fixed for its life, and needed every frame.
    Handle<Object> objectHandle;
    RendererKind kind = RendererKind::Mesh;
    bool preparesDraw = true;
    int sortingLayerID = 0;
    int sortingOrder = 0;
    bool ownsMaterial = false;  // the material is this renderer's alone (made for it, or copied by GetMaterial)
};

}  // namespace engine
