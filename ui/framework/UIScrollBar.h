#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {
class BoxCollider2D;
class Camera;
}  // namespace engine
class UIButton;
class UINineSlice;
class UIScroller;

// A scroll bar that mirrors a scroller: a nine-slice bar as long as the visible share of the content, placed
// along the scroll area where the offset puts it, over an optional background. A draggable bar gets a
// button of its own (two layers above the scroller); dragging it scrolls the content.
class UIScrollBar final : public engine::Component {
public:
    UIScrollBar() = default;
    UIScrollBar(const UIScrollBar&) = default;

    // Scene settings.
    engine::Handle<UIScroller> scroller;
    float minWidth = 0.0f;  // the bar's least length on each axis, in the scroller's units
    float minHeight = 0.0f;
    bool draggable = false;
    engine::Handle<UINineSlice> bg;  // optional background

    // Messages (registered on the bar's own button).
    void Signal_OnScrollbarPressed();
    void Signal_OnScrollbarRelease();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnScrollbarPressed", &UIScrollBar::Signal_OnScrollbarPressed>,
        engine::Answer<"Signal_OnScrollbarRelease", &UIScrollBar::Signal_OnScrollbarRelease>>{};

    [[nodiscard]] std::int32_t InputLayer() const { return inputLayer; }
    [[nodiscard]] bool IsDragging() const { return isDragging; }
    [[nodiscard]] UINineSlice* Bar() const;
    [[nodiscard]] UIButton* BarButton() const;
    /// Takes the scroller's area and offset again and places the bar (also done when the area changes).
    void Refresh();
    /// Puts the bar where the scroller's offset says, sized to the visible share of the content.
    void PlaceBar();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    [[nodiscard]] engine::Vector3 PointerWorld() const;
    void DragTo(engine::Vector3 pointer);

    std::int32_t inputLayer = 0;
    engine::Handle<engine::Camera> uiCamera;
    engine::Handle<UINineSlice> barNineSlice;
    engine::Handle<UIButton> barButton;
    engine::Handle<engine::BoxCollider2D> collider;
    bool isDragging = false;
    engine::Vector3 lastInputPosition;
    engine::Vector3 inputOffset;
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;
    engine::Vector2 scrOffset;
    engine::Rect scrScrollArea;
    bool refreshed = false;
};
