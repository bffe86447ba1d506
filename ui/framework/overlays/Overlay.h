#pragma once

#include <string>

#include "ui/framework/overlays/UIElement.h"

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

class OverlaysBatch;
class OverlaysLayer;

// One textured quad of the overlay toolkit: a screen rectangle (pixels from the top left), the part of its
// batch's image it shows, a colour, a pixel-space transform, a depth and an optional clip rectangle. It
// owns its quad in the batch (given back when destroyed); the batch itself is held weakly, so an overlay
// that outlives its batch does nothing. While clipped, the quad lives in the clip layer's copy of the batch.
namespace XOL::UI {

class Overlay final : public UIElement {
public:
    /// A visible white quad on `batch`.
    Overlay(OverlaysBatch& batch, const engine::Rect& screenRect, const engine::Rect& imageRect);
    ~Overlay() override;

    /// The batch whose image it shows; null once that batch is gone.
    [[nodiscard]] OverlaysBatch* Batch() const;
    /// Moves the quad to another batch (another image), keeping everything else.
    void SetBatch(OverlaysBatch& batch);

    [[nodiscard]] engine::Rect ScreenRect() const override { return scrRect; }
    void SetScreenRect(const engine::Rect& rect) override;
    [[nodiscard]] const engine::Rect& ImageRect() const { return imgRect; }
    void SetImageRect(const engine::Rect& rect);
    [[nodiscard]] engine::Color Color() const { return color; }
    void SetColor(engine::Color value);
    [[nodiscard]] const engine::Matrix4x4& Transform() const override { return transform; }
    void SetTransform(const engine::Matrix4x4& value) override;
    [[nodiscard]] bool Visibility() const override { return visible; }
    void SetVisibility(bool value) override;
    [[nodiscard]] int Depth() const override { return depth; }
    void SetDepth(int value) override;

    void SetScissorRect(const std::string& name, const engine::Rect& rect) override;
    void RemoveScissorRect() override;
    [[nodiscard]] const std::string& GetScissorRectName() const override { return scissorRectName; }
    [[nodiscard]] const engine::Rect& ScissorRect() const { return scissorRect; }
    /// Wholly outside its clip rectangle as it shows on screen (false while unclipped).
    [[nodiscard]] bool IsClipped() const;

    /// Turns the transform by `degrees` (clockwise on screen) about a pixel point.
    void RotateAroundPivot(float degrees, engine::Vector2 pivot);
    void ScaleAroundPivot(engine::Vector2 scale, engine::Vector2 pivot);

    void Destroy() override;
    [[nodiscard]] bool IsDestroyed() const { return index0 < 0; }
    /// The quad's first vertex in the batch that draws it (the clip copy while clipped); −1 once destroyed.
    [[nodiscard]] int Index0() const { return index0; }
    [[nodiscard]] OverlaysBatch* DrawingBatch() const;

private:
    [[nodiscard]] OverlaysLayer* LayerOf() const;
    void TakeQuad(OverlaysBatch& target);
    void ReleaseQuad();
    void FillAll();
    void FillVertices();

    engine::Handle<OverlaysBatch> batch;      // the image's batch
    engine::Handle<OverlaysBatch> quadBatch;  // the batch holding the quad
    int index0 = -1;
    engine::Matrix4x4 transform = engine::Matrix4x4::Identity();
    engine::Rect scrRect;
    engine::Rect imgRect;
    engine::Color color = engine::Color::White();
    bool visible = true;
    int depth = 0;
    std::string scissorRectName;
    engine::Rect scissorRect;
};

}  // namespace XOL::UI
