#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/overlays/Overlay.h"
#include "ui/framework/overlays/UIElement.h"

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

class OverlaysBatch;

// One source image of a batch drawn over a screen rectangle of any size. With a core rectangle (the
// stretchable centre, in pixels of the image rectangle) the image is cut into four corners that keep their
// size, four edges and a centre that are stretched (`stretchOverlays`) or tiled with whole copies; without
// one the image is stretched whole. Every change rebuilds its quads, which it owns.
namespace XOL::UI {

class Composition final : public UIElement {
public:
    Composition(OverlaysBatch& batch, const engine::Rect& imageRect, const engine::Rect& coreRect,
                const engine::Rect& screenRect, bool stretchOverlays = true);
    ~Composition() override;

    [[nodiscard]] OverlaysBatch* Batch() const { return batch.Get(); }
    void SetBatch(OverlaysBatch& value);
    [[nodiscard]] const engine::Rect& CoreRect() const { return coreRect; }
    void SetCoreRect(const engine::Rect& rect);
    [[nodiscard]] engine::Rect ScreenRect() const override { return scrRect; }
    void SetScreenRect(const engine::Rect& rect) override;
    [[nodiscard]] const engine::Rect& ImageRect() const { return imgRect; }
    void SetImageRect(const engine::Rect& rect);
    [[nodiscard]] bool StretchOverlays() const { return stretchOverlays; }
    void SetStretchOverlays(bool value);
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

    [[nodiscard]] const std::vector<std::unique_ptr<Overlay>>& Overlays() const { return overlays; }
    void Destroy() override;

private:
    void Rebuild();
    void AddPiece(const engine::Rect& screen, const engine::Rect& image);

    engine::Handle<OverlaysBatch> batch;
    engine::Rect coreRect;
    engine::Rect scrRect;
    engine::Rect imgRect;
    bool stretchOverlays = true;
    engine::Color color = engine::Color::White();
    engine::Matrix4x4 transform = engine::Matrix4x4::Identity();
    bool visible = true;
    int depth = 0;
    std::string scissorRectName;
    engine::Rect scissorRect;
    std::vector<std::unique_ptr<Overlay>> overlays;
    bool destroyed = false;
};

}  // namespace XOL::UI
