#pragma once

#include "ui/framework/detail/ScrollerMotion.h"

#include "core/IntrusiveListNode.h"
#include "core/Signal.h"

#include "engine/math/Bounds.h"
#include "engine/scene/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider2D;
class Object;
}  // namespace engine
class UIButton;

// A window onto content larger than itself: lists of cars, missions, rank levels. The content hangs under
// the child "offsetNode", which the scroller moves by its offset; a finger drags it (the UI manager feeds
// the touches), a flick gives it velocity, damping slows it and springs pull it back inside its range or
// onto the nearest snap position, on the UI clock, so it scrolls during a pause too. Each axis is free,
// locked or snapping. What lies outside the scroll area is clipped: not drawn and not pressable.
// Units are the scroller's local ones; rectangles are (x, y, width, height) with y up.
class UIScroller final : public IntrusiveListNode<UIScroller> {
public:
    using DragActions = uiframework::detail::ScrollAxisMode;

    static constexpr float fixedDt = uiframework::detail::ScrollerMotion::kFixedDt;

    UIScroller() = default;
    /// Copies the scene settings and the recorded layers; the copy adopts its content when it wakes.
    UIScroller(const UIScroller& other);

    // Scene settings.
    std::int32_t inputLayer = 0;  // the scroller's weight against buttons
    float mSpringK = 50.0f;
    float mSpringBounce = 0.0f;
    float mSpringRebound = 15.0f;
    float mDamping = 0.6f;
    DragActions xDragSets = DragActions::Snap;
    DragActions yDragSets = DragActions::Snap;
    std::int32_t snapStartXInterval = 0;
    std::int32_t snapEndXInterval = 0;
    std::int32_t snapStartYInterval = 0;
    std::int32_t snapEndYInterval = 0;
    float dampTime = 0.4f;
    float maxSpeed = 32.0f;
    float inputVelMult = 1.0f;
    bool textfieldBoundsControl = false;  // text fields count for the content's size
    XOL::Core::Signal onSnapDataChangedEvent = XOL::Core::Signal::Create<UIScroller*>();
    XOL::Core::Signal onClickEvent = XOL::Core::Signal::Create<engine::Vector2>();  // the touch's screen position
    engine::Handle<engine::Object> offsetNode;
    std::vector<engine::Handle<UIButton>> scrButtonsList;
    std::vector<std::int32_t> scrButtonsInputLayers;  // each content button's own layer, kept with the scene

    // Motion.
    [[nodiscard]] engine::Vector2 Offset() const { return motion.offset; }
    /// Kept within the overshoot range; ends any ease; updates the snap data. Before the scroller wakes it
    /// is only stored (and kept in range once the content is measured).
    void SetOffset(engine::Vector2 value);
    [[nodiscard]] engine::Vector2 OffsetVelocity() const { return motion.velocity; }
    /// Each axis kept within ±maxSpeed.
    void SetOffsetVelocity(engine::Vector2 value);
    [[nodiscard]] const engine::Rect& OffsetRect() const { return motion.offsetRect; }
    [[nodiscard]] const engine::Rect& OffsetRectExtra() const { return motion.offsetRectExtra; }
    [[nodiscard]] const engine::Rect& ScrollArea() const { return motion.scrollArea; }
    /// Also fits the box collider to the area. Before the scroller wakes the setters only store.
    void SetScrollArea(const engine::Rect& area);
    [[nodiscard]] const engine::Rect& TotalArea() const { return motion.totalArea; }
    void SetTotalArea(const engine::Rect& area);
    [[nodiscard]] bool ScrollX() const { return motion.scrollX; }
    void SetScrollX(bool value) { motion.scrollX = value; }
    [[nodiscard]] bool ScrollY() const { return motion.scrollY; }
    void SetScrollY(bool value) { motion.scrollY = value; }
    [[nodiscard]] std::int32_t InputLayer() const { return inputLayer; }
    void SetInputLayer(std::int32_t value) { inputLayer = value; }
    [[nodiscard]] std::int32_t StartInputLayer() const { return startInputLayer; }
    [[nodiscard]] std::int32_t NumberOfElements() const { return elementCount; }
    [[nodiscard]] bool IsEasing() const { return motion.easingX || motion.easingY; }
    [[nodiscard]] float Damping() const { return motion.damping; }
    void SetDamping(float value);
    [[nodiscard]] bool IsDragging() const { return isDragging; }
    /// Starting a drag holds the springs and takes every content button out of play; ending it gives the
    /// buttons their layers back.
    void SetIsDragging(bool value);
    [[nodiscard]] engine::Vector2 PrevSpringForce() const { return motion.prevSpringForce; }

    // Snapping.
    [[nodiscard]] engine::Vector2 snapSpace() const { return motion.snapSpace; }
    void setSnapSpace(engine::Vector2 value);
    [[nodiscard]] std::int32_t snapX() const { return motion.snapIndexX; }
    /// Clamps the index into the axis's interval and jumps there.
    void snapX(std::int32_t index);
    [[nodiscard]] std::int32_t snapY() const { return motion.snapIndexY; }
    void snapY(std::int32_t index);
    /// Clamps and sets the index and its target without moving.
    void setSnapX(std::int32_t index);
    void setSnapY(std::int32_t index);
    /// On a snapping axis, the springs carry the content to the (clamped) index.
    void easeToSnapX(std::int32_t index);
    void easeToSnapY(std::int32_t index);

    // Content.
    void BeginAddElements();
    /// Puts the element under the offset node with that local scale and counts it.
    void AddElement(engine::Object& element, engine::Vector3 localScale);
    void AddElement(engine::Object& element);
    void EndAddElements();
    /// The content area measured again from every child of the offset node.
    void SetTotalArea();
    void UpdateOffsetRect();
    void UpdateSnapData();

    // The scroll bar's mapping (world points).
    [[nodiscard]] engine::Vector3 GetScrollerX() const;
    [[nodiscard]] engine::Vector3 GetScrollerY() const;
    [[nodiscard]] float GetOffsetXFromPosition(engine::Vector3 worldPoint) const;
    [[nodiscard]] float GetOffsetYFromPosition(engine::Vector3 worldPoint) const;

    /// The UI manager's per-frame step on the UI clock; `held` while a finger drags it.
    void UpdateScroller(bool held, float dt);

    /// Whether a camera-local point (relative to the scroller's own camera-local position) lies inside the
    /// scroll area: left and lower edges in, right and upper edges out.
    [[nodiscard]] bool AreaContains(engine::Vector2 relativePoint) const;
    /// The scroll area's corners in world space (lower left, upper right).
    [[nodiscard]] engine::Bounds WorldScrollArea() const;
    /// Only these screen pixels (origin at the bottom left) of the content are drawn: every renderer under
    /// the offset node, and the texts and nine-slice pieces that draw through objects of their own. The UI
    /// manager calls it each frame with the scroll area as its camera sees it.
    void ClipContent(const engine::Rect& screenPixels);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    [[nodiscard]] uiframework::detail::ScrollerSettings Settings() const;
    void RaiseSnapChanges(uiframework::detail::ScrollerMotion::SnapChange change);
    engine::Object& EnsureOffsetNode();
    void PlaceOffsetNode();
    /// Every button under the scroller (inactive ones too), keeping the layer recorded for each one seen
    /// before and recording the current layer of new ones; then each takes its recorded layer + the start layer.
    void CollectButtons();
    void ApplyButtonLayers();
    void GrowArea(const engine::Bounds& worldBox);
    void GrowAreaBy(engine::Object& element);
    void AdoptChildren();
    [[nodiscard]] std::vector<UIButton*> LiveButtons() const;
    [[nodiscard]] engine::BoxCollider2D* Box() const;

    uiframework::detail::ScrollerMotion motion;
    bool isDragging = false;
    std::int32_t startInputLayer = 0;
    std::int32_t elementCount = 0;
    bool isAddingElements = false;
    bool awoken = false;  // setters before waking only store: the content is measured when it wakes
    // The content area as edges, so an empty one stays empty under a union (and reads as negative size).
    float areaXMin = 0.0f;
    float areaYMin = 0.0f;
    float areaXMax = 0.0f;
    float areaYMax = 0.0f;
    bool areaEmpty = true;
};
