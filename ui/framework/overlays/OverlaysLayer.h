#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/math/Vector2.h"

class OverlaysBatch;

// The overlay toolkit's drawing layer, a component on a host camera. It keeps the overlay camera (child
// "__OverlaysLayer": orthographic, one unit high, above the host) that draws the batches, in drawing order,
// and the named clip rectangles. A clip rectangle is a camera of its own ("__SR_" + name) whose viewport is
// the rectangle and which draws copies of the batches on a layer of its own, so only the part of a clipped
// quad inside the rectangle reaches the screen; its content can be moved and scaled as a whole (a
// scroller's offset) without touching the quads. The layer owns the batch objects it makes.
//
// Layers: the overlay camera draws the one layer of `overlaysLayerMask` (31 by default); clip rectangles take
// theirs from layers 24 to 29.
class OverlaysLayer final : public engine::Component {
public:
    static constexpr int kExecutionOrder = 1000001;  // flushes after the overlay manager's late step
    static constexpr int kDefaultOverlaysLayer = 31;
    static constexpr int kFirstScissorRectLayer = 24;
    static constexpr int kLastScissorRectLayer = 29;

    // A clip rectangle: its camera, its rectangle in pixels from the top left, how its content is moved and
    // scaled (about the rectangle's centre), and the copies of batches drawing its quads.
    struct ScissorRectLayer {
        engine::Handle<engine::Object> object;
        engine::Handle<engine::Camera> camera;
        engine::Rect rect;
        engine::Vector2 offset;
        float scale = 1.0f;
        float depthOffset = 0.01f;  // above the overlay camera
        int layer = 0;
        int refCount = 0;
        bool active = true;
        std::vector<engine::Handle<OverlaysBatch>> batches;  // copies, one per source batch
        std::vector<engine::Handle<OverlaysBatch>> sources;  // the batch each copy stands for
    };

    OverlaysLayer() = default;
    OverlaysLayer(const OverlaysLayer&) = delete;

    // Scene settings.
    std::shared_ptr<engine::Material> baseMaterial;  // null: plain blended, unlit
    std::uint32_t overlaysLayerMask = 1u << kDefaultOverlaysLayer;
    bool dontDestroyOnLoad = false;

    /// Sets up the overlay camera under the host camera; false (logged) without a host camera.
    bool Initialize(bool keepAcrossLoads);
    [[nodiscard]] bool IsInitialized() const { return orthoCamera.Alive(); }

    // Batches, in drawing order.
    OverlaysBatch* AddBatch(const std::string& name, std::shared_ptr<const engine::Texture> image,
                            const engine::Matrix4x4& baseTransform, int capacity);
    OverlaysBatch* InsertBatch(int position, const std::string& name, std::shared_ptr<const engine::Texture> image,
                               const engine::Matrix4x4& baseTransform, int capacity);
    void RemoveBatch(OverlaysBatch& batch);
    [[nodiscard]] std::vector<OverlaysBatch*> Batches() const;

    // Clip rectangles, by name; rectangles in pixels from the top left.
    /// Makes the clip layer on first use (false, logged, when no layer is free) and counts a reference; a
    /// reference with another rectangle moves the clip rectangle.
    bool AddScissorRectRef(const std::string& name, const engine::Rect& rect);
    void ReleaseScissorRectRef(const std::string& name);
    /// Destroys the clip layers nothing refers to any more, giving their layers back.
    void ClearScissorRects();
    [[nodiscard]] bool HasScissorRect(const std::string& name) const { return scissorRectLayers.contains(name); }
    [[nodiscard]] engine::Rect GetScissorRect(const std::string& name) const;
    /// The layer bit of the clip layer (0 when there is none).
    [[nodiscard]] std::uint32_t GetScissorRectFlag(const std::string& name) const;
    [[nodiscard]] float GetScissorRectDepthOffset(const std::string& name) const;
    void SetScissorRectDepthOffset(const std::string& name, float depthOffset);
    /// Moves the content (pixels, y down) inside the fixed rectangle.
    void SetScissorRectOffset(const std::string& name, engine::Vector2 offset);
    [[nodiscard]] engine::Vector2 GetScissorRectOffset(const std::string& name) const;
    void SetScissorRectScale(const std::string& name, float scale);
    void SetScissorRectActive(const std::string& name, bool active);
    /// Where a point of clipped content shows on screen, and back (identity for an unknown name).
    [[nodiscard]] engine::Vector2 ScissorContentToScreen(const std::string& name, engine::Vector2 p) const;
    [[nodiscard]] engine::Vector2 ScissorScreenToContent(const std::string& name, engine::Vector2 p) const;
    /// The clip layer's copy of `source` (made on first use); null for an unknown name.
    OverlaysBatch* ScissorRectBatch(const std::string& name, OverlaysBatch& source);

    void OnLoadNewLevel();

    /// The host camera, and the overlay camera.
    [[nodiscard]] engine::Camera* Camera() const { return hostCamera.Get(); }
    [[nodiscard]] engine::Camera* LayerCamera() const { return orthoCamera.Get(); }
    /// The overlay camera's pixel rectangle, which quads are mapped onto.
    [[nodiscard]] engine::Rect CameraPixelRect() const;
    [[nodiscard]] int OverlayLayerNumber() const { return overlaysLayer; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    OverlaysBatch* MakeBatch(engine::Object& parent, const std::string& name, int objectLayer,
                             std::shared_ptr<const engine::Texture> image, const engine::Matrix4x4& baseTransform,
                             int capacity);
    void PlaceScissorRect(ScissorRectLayer& clip) const;
    void RenumberBatches();
    void DestroyScissorRect(ScissorRectLayer& clip);

    engine::Handle<engine::Camera> hostCamera;
    int overlaysLayer = kDefaultOverlaysLayer;
    std::vector<engine::Handle<OverlaysBatch>> batches;  // drawing order
    engine::Handle<engine::Object> orthoObject;  // "__OverlaysLayer"
    engine::Handle<engine::Camera> orthoCamera;
    std::map<std::string, ScissorRectLayer> scissorRectLayers;
    std::vector<int> scissorRectMasks;  // free layer numbers, the next one last
};
