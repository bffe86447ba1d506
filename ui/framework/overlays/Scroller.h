#pragma once

#include <memory>
#include <string>

#include "ui/framework/overlays/UICollection.h"

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

// A scrolling window of the overlay toolkit: a collection whose elements and buttons are clipped to its
// scroll area (a clip rectangle named after the scroller) and moved by its offset, which a finger drags and
// flings; damping slows it and a spring brings it back inside its range. The offset is in pixels (y down)
// and moves the clip layer's content, rounded to whole pixels. Owned by the overlay manager, which steps it.
namespace XOL::UI {

class Scroller final : public UICollection {
public:
    static constexpr float kSpringK = 50.0f;        // pull per pixel of overshoot
    static constexpr float kSpringDamping = 15.0f;  // while moving back towards the range
    static constexpr float kStopSpeed = 1.0f;       // pixels per second

    Scroller(std::string name, const engine::Rect& scrollArea);

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    [[nodiscard]] const engine::Rect& ScrollArea() const { return scrollArea; }
    void SetScrollArea(const engine::Rect& rect);
    [[nodiscard]] float DepthOffset() const { return depthOffset; }
    void SetDepthOffset(float value);
    [[nodiscard]] const engine::Rect& TotalArea() const { return totalArea; }
    [[nodiscard]] engine::Vector2 Offset() const { return offset; }
    /// Kept within the overshoot range.
    void SetOffset(engine::Vector2 value);
    [[nodiscard]] const engine::Rect& OffsetRect() const { return offsetRect; }
    [[nodiscard]] const engine::Rect& OffsetRectExtra() const { return offsetRectExtra; }
    [[nodiscard]] engine::Vector2 OffsetVelocity() const { return offsetVel; }
    void SetOffsetVelocity(engine::Vector2 value) { offsetVel = value; }
    [[nodiscard]] bool ScrollX() const { return scrollX; }
    void SetScrollX(bool value) { scrollX = value; }
    [[nodiscard]] bool ScrollY() const { return scrollY; }
    void SetScrollY(bool value) { scrollY = value; }
    [[nodiscard]] float Damping() const { return damping; }
    void SetDamping(float value) { damping = value; }
    [[nodiscard]] bool IsVisible() const { return visible; }
    [[nodiscard]] int InputLayer() const { return inputLayer; }
    void SetInputLayer(int value) { inputLayer = value; }
    [[nodiscard]] bool IsDragging() const { return isDragging; }
    void SetDragging(bool value) { isDragging = value; }
    [[nodiscard]] engine::Vector2 PrevSpringForce() const { return prevSpringForce; }
    /// The offset as drawn: whole pixels, halves to even.
    [[nodiscard]] engine::Vector2 PixelOffset() const;
    /// The scroll area on screen, under the scroller's transform.
    [[nodiscard]] engine::Rect ScreenScrollArea() const;

    void AddElement(const std::string& elementName, std::unique_ptr<UIElement> element) override;
    void AddButton(const std::string& buttonName, const std::shared_ptr<Button>& button) override;
    void SetVisibility(bool value) override;
    void SetTransform(const engine::Matrix4x4& transform) override;

    /// The frame step: content area, ranges, motion and springs, over `dt` seconds.
    void Update(float dt);

private:
    void UpdateAreas();

    bool isDragging = false;
    std::string name;
    engine::Rect scrollArea;
    engine::Rect totalArea;
    engine::Rect offsetRect;
    engine::Rect offsetRectExtra;
    engine::Vector2 offset;
    engine::Vector2 offsetVel;
    bool scrollX = true;
    bool scrollY = true;
    bool visible = true;
    int inputLayer = 0;
    float damping = 0.8f;
    bool active = true;
    engine::Vector2 prevSpringForce;
    engine::Matrix4x4 matrix = engine::Matrix4x4::Identity();
    float depthOffset = 0.01f;
};

}  // namespace XOL::UI
