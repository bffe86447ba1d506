#pragma once

#include <string>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

// What the overlay toolkit's collections, buttons and scrollers hold of a visual element (a quad, a
// stretched composition, a bitmap text): its screen rectangle in pixels from the top left, a transform in
// pixel space, visibility, depth and an optional named clip rectangle. Owned by whoever made it.
namespace XOL::UI {

class UIElement {
public:
    virtual ~UIElement() = default;
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    [[nodiscard]] virtual engine::Rect ScreenRect() const = 0;
    virtual void SetScreenRect(const engine::Rect& rect) = 0;
    [[nodiscard]] virtual const engine::Matrix4x4& Transform() const = 0;
    virtual void SetTransform(const engine::Matrix4x4& transform) = 0;
    [[nodiscard]] virtual bool Visibility() const = 0;
    virtual void SetVisibility(bool visible) = 0;
    [[nodiscard]] virtual int Depth() const = 0;
    virtual void SetDepth(int depth) = 0;

    // Clipping: only the part inside the named screen rectangle is drawn.
    virtual void SetScissorRect(const std::string& name, const engine::Rect& rect) = 0;
    /// The clip rectangle is given in the space of `transform`; it clips by its screen bounding box.
    void SetScissorRectWithTransform(const std::string& name, const engine::Rect& rect,
                                     const engine::Matrix4x4& transform);
    virtual void RemoveScissorRect() = 0;
    /// "" while unclipped.
    [[nodiscard]] virtual const std::string& GetScissorRectName() const = 0;

    /// Takes the element off screen for good; later calls do nothing.
    virtual void Destroy() = 0;

    /// The bounding box of a pixel rectangle's corners moved by a pixel-space transform.
    [[nodiscard]] static engine::Rect TransformRect(const engine::Matrix4x4& transform, const engine::Rect& rect);

protected:
    UIElement() = default;
};

}  // namespace XOL::UI
