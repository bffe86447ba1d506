/*
 * Keeps one quad's state and mirrors it into the batch that draws it. `batch` supplies the image
 * and the layer, while `quadBatch` holds the quad and differs from it when a clip copy is in use.
 * Setters store the value first and then push it to the drawing batch, so it survives a move:
 * ReleaseQuad gives the old quad back and TakeQuad writes the whole state into a new one. A
 * negative `index0` marks the overlay as destroyed.
 */
#include "ui/framework/overlays/Overlay.h"

#include <numbers>

#include "ui/framework/overlays/OverlaysBatch.h"
#include "ui/framework/overlays/OverlaysLayer.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace XOL::UI {

Overlay::Overlay(OverlaysBatch& onBatch, const engine::Rect& screenRect, const engine::Rect& imageRect)
    : batch(onBatch.HandleAs<OverlaysBatch>()), scrRect(screenRect), imgRect(imageRect) {
    TakeQuad(onBatch);
}

Overlay::~Overlay() { Destroy(); }

OverlaysBatch* Overlay::Batch() const { return batch.Get(); }

// Goes through the image's batch, not the one holding the quad, so the answer is the same whether
// clipped or not.
OverlaysLayer* Overlay::LayerOf() const {
    const OverlaysBatch* b = batch.Get();
    return b != nullptr ? b->OwnerLayer() : nullptr;
}

OverlaysBatch* Overlay::DrawingBatch() const { return index0 >= 0 ? quadBatch.Get() : nullptr; }

// A new quad starts white, visible and at depth 0, with empty corners, so everything stored has to
// be written again.
void Overlay::TakeQuad(OverlaysBatch& target) {
    quadBatch = target.HandleAs<OverlaysBatch>();
    index0 = target.AddOverlay();
    FillAll();
}

// Leaves `index0` as it was: callers still read it as "not destroyed", while the empty `quadBatch`
// keeps DrawingBatch null until TakeQuad runs.
void Overlay::ReleaseQuad() {
    if (OverlaysBatch* b = quadBatch.Get(); b != nullptr && index0 >= 0) {
        b->RemoveOverlay(index0);
    }
    quadBatch.Reset();
}

// The camera rectangle is baked into the vertices here, so a change of camera shows only after
// another fill.
void Overlay::FillVertices() {
    if (OverlaysBatch* b = DrawingBatch()) {
        const OverlaysLayer* layer = LayerOf();
        const engine::Rect camera = layer != nullptr ? layer->CameraPixelRect() : engine::Rect{};
        b->FillVertices(index0, transform, scrRect, camera);
    }
}

void Overlay::FillAll() {
    OverlaysBatch* b = DrawingBatch();
    if (b == nullptr) {
        return;
    }
    FillVertices();
    b->FillUVs(index0, imgRect);
    b->FillColors(index0, color);
    b->SetDepth(index0, depth);
    b->SetVisibility(index0, visible);
}

void Overlay::SetBatch(OverlaysBatch& target) {
    if (index0 < 0 || batch.Get() == &target) {
        return;
    }
    batch = target.HandleAs<OverlaysBatch>();
    ReleaseQuad();
    OverlaysBatch* drawing = &target;
    // A clipped quad belongs in the layer's copy of the new batch for the same clip name; with no
    // copy to be had, it goes into `target` itself.
    if (!scissorRectName.empty()) {
        if (OverlaysLayer* layer = LayerOf()) {
            if (OverlaysBatch* copy = layer->ScissorRectBatch(scissorRectName, target)) {
                drawing = copy;
            }
        }
    }
    TakeQuad(*drawing);
}

void Overlay::SetScreenRect(const engine::Rect& rect) {
    scrRect = rect;
    FillVertices();
}

void Overlay::SetImageRect(const engine::Rect& rect) {
    imgRect = rect;
    if (OverlaysBatch* b = DrawingBatch()) {
        b->FillUVs(index0, imgRect);
    }
}

void Overlay::SetColor(engine::Color value) {
    color = value;
    if (OverlaysBatch* b = DrawingBatch()) {
        b->FillColors(index0, color);
    }
}

void Overlay::SetTransform(const engine::Matrix4x4& value) {
    transform = value;
    FillVertices();
}

void Overlay::SetVisibility(bool value) {
    visible = value;
    if (OverlaysBatch* b = DrawingBatch()) {
        b->SetVisibility(index0, visible);
    }
}

void Overlay::SetDepth(int value) {
    depth = value;
    if (OverlaysBatch* b = DrawingBatch()) {
        b->SetDepth(index0, depth);
    }
}

void Overlay::SetScissorRect(const std::string& name, const engine::Rect& rect) {
    if (index0 < 0 || name.empty()) {
        return;
    }
    // With the name unchanged the quad is already in the right copy, so only the rectangle is
    // dealt with and no quad moves.
    if (name == scissorRectName) {
        if (OverlaysLayer* layer = LayerOf(); layer != nullptr && !(rect == scissorRect)) {
            layer->AddScissorRectRef(name, rect);
            layer->ReleaseScissorRectRef(name);
        }
        scissorRect = rect;
        return;
    }
    // Dropping the old clip first puts the quad back in its image's batch, so the early returns
    // below leave it drawn there, unclipped.
    RemoveScissorRect();
    OverlaysLayer* layer = LayerOf();
    OverlaysBatch* source = batch.Get();
    if (layer == nullptr || source == nullptr || !layer->AddScissorRectRef(name, rect)) {
        return;  // stays unclipped (the layer logged why)
    }
    OverlaysBatch* copy = layer->ScissorRectBatch(name, *source);
    if (copy == nullptr) {
        // Gives back the reference just added, since this overlay will not record the name and so
        // could not release it later.
        layer->ReleaseScissorRectRef(name);
        return;
    }
    scissorRectName = name;
    // Read back from the layer, so IsClipped compares against the rectangle the layer holds for
    // this name.
    scissorRect = layer->GetScissorRect(name);
    ReleaseQuad();
    TakeQuad(*copy);
}

void Overlay::RemoveScissorRect() {
    if (scissorRectName.empty()) {
        return;
    }
    if (OverlaysLayer* layer = LayerOf()) {
        layer->ReleaseScissorRectRef(scissorRectName);
    }
    scissorRectName.clear();
    scissorRect = {};
    ReleaseQuad();
    if (OverlaysBatch* source = batch.Get(); source != nullptr && index0 >= 0) {
        TakeQuad(*source);
    }
}

// Compares the transformed rectangle, moved from the clip's content space to the screen, with the
// clip rectangle. With no layer the corners are compared as they are.
bool Overlay::IsClipped() const {
    if (scissorRectName.empty()) {
        return false;
    }
    const OverlaysLayer* layer = LayerOf();
    const engine::Rect r = TransformRect(transform, scrRect);
    engine::Vector2 lo{r.x, r.y};
    engine::Vector2 hi{r.XMax(), r.YMax()};
    if (layer != nullptr) {
        lo = layer->ScissorContentToScreen(scissorRectName, lo);
        hi = layer->ScissorContentToScreen(scissorRectName, hi);
    }
    const engine::Rect shown = engine::Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    return !shown.Overlaps(scissorRect);
}

void Overlay::RotateAroundPivot(float degrees, engine::Vector2 pivot) {
    // Pixel space has y down, so a positive angle about +z turns clockwise on screen.
    const engine::Matrix4x4 r = engine::Matrix4x4::TRS({}, engine::Quaternion::Euler(0.0f, 0.0f, degrees),
                                                       engine::Vector3::One());
    // Read from the right: the existing transform, pivot to origin, turn, and back, so the pivot
    // is in already transformed pixels. Turning 90 degrees about (100, 50) takes (110, 50) to
    // (100, 60).
    SetTransform(engine::Matrix4x4::Translate({pivot.x, pivot.y, 0.0f}) * r *
                 engine::Matrix4x4::Translate({-pivot.x, -pivot.y, 0.0f}) * transform);
}

// Same order as the rotation: doubling about (100, 50) takes (110, 50) to (120, 50).
void Overlay::ScaleAroundPivot(engine::Vector2 scale, engine::Vector2 pivot) {
    const engine::Matrix4x4 s = engine::Matrix4x4::TRS({}, engine::Quaternion::Identity(), {scale.x, scale.y, 1.0f});
    SetTransform(engine::Matrix4x4::Translate({pivot.x, pivot.y, 0.0f}) * s *
                 engine::Matrix4x4::Translate({-pivot.x, -pivot.y, 0.0f}) * transform);
}

// May be called repeatedly; the destructor calls it too. It does not use RemoveScissorRect, which
// would take a fresh quad in the image's batch.
void Overlay::Destroy() {
    if (index0 < 0) {
        return;
    }
    if (!scissorRectName.empty()) {
        if (OverlaysLayer* layer = LayerOf()) {
            layer->ReleaseScissorRectRef(scissorRectName);
        }
        scissorRectName.clear();
    }
    ReleaseQuad();
    // Set last, because ReleaseQuad needs the index to give the quad back.
    index0 = -1;
}

}  // namespace XOL::UI
