/*
 * Keeps a bar in step with a scroller in both directions. Refresh copies the scroller's area and
 * prepares the button and background, PlaceBar turns the current offset into the bar's size and
 * position, and DragTo turns a dragged position back into an offset. Update ties them together: it
 * refreshes when the area changes, places the bar when the offset moves, and follows the pointer
 * between the press and release messages. The scroller's offset stays the authority, so a drag
 * ends by placing the bar from it again.
 */
#include "ui/framework/UIScrollBar.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIScroller.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

constexpr float kMoved = 1e-10f;  // squared distance below which nothing moved

float SquaredDistance(engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 d = a - b;
    return engine::Vector2::Dot(d, d);
}

}  // namespace

UINineSlice* UIScrollBar::Bar() const { return barNineSlice.Get(); }

UIButton* UIScrollBar::BarButton() const { return barButton.Get(); }

void UIScrollBar::Awake() {
    // Without a nine-slice on this object the handle stays empty, and PlaceBar and DragTo return
    // without doing anything.
    if (UINineSlice* bar = GetComponent<UINineSlice>()) {
        barNineSlice = bar->HandleAs<UINineSlice>();
    }
}

void UIScrollBar::Start() { Refresh(); }

void UIScrollBar::Refresh() {
    const UIScroller* s = scroller.Get();
    if (s == nullptr) {
        return;
    }
    refreshed = true;
    if (const UIManager* manager = UIManager::Get(); manager != nullptr && manager->UICamera() != nullptr) {
        uiCamera = manager->UICamera()->HandleAs<engine::Camera>();
    }
    inputLayer = s->inputLayer + 2;
    maxWidth = s->ScrollArea().width;
    maxHeight = s->ScrollArea().height;
    scrOffset = s->Offset();
    scrScrollArea = s->ScrollArea();
    if (draggable) {
        UIButton* button = barButton.Get();
        // Setup runs only while the handle is empty, so a repeated Refresh does not add the same
        // signal targets again.
        if (button == nullptr) {
            if (GetComponent<engine::BoxCollider2D>() == nullptr) {
                GetObject().AddComponent<engine::BoxCollider2D>();  // a button is found by its collider
            }
            button = GetComponent<UIButton>();
            if (button == nullptr) {
                button = &GetObject().AddComponent<UIButton>();
            }
            button->onReleaseEvent.AddTarget(GetObject(), "Signal_OnScrollbarRelease");
            button->onReleaseOutsideEvent.AddTarget(GetObject(), "Signal_OnScrollbarRelease");
            button->onPressedEvent.AddTarget(GetObject(), "Signal_OnScrollbarPressed");
            barButton = button->HandleAs<UIButton>();
        }
        button->inputLayer = inputLayer;
        if (engine::BoxCollider2D* box = GetComponent<engine::BoxCollider2D>()) {
            collider = box->HandleAs<engine::BoxCollider2D>();
        }
    }
    // Placed before the background is laid out, because the background copies the bar's thickness,
    // pivot and position. The size limits and the collider handle it uses are set above.
    PlaceBar();
    UINineSlice* bar = barNineSlice.Get();
    UINineSlice* back = bg.Get();
    if (bar == nullptr || back == nullptr) {
        return;
    }
    back->sortingOrder = bar->sortingOrder;
    bar->sortingOrder = back->sortingOrder + 1;
    bar->ApplyParameters();
    back->ApplyParameters();
    const engine::Rect& area = s->ScrollArea();
    const engine::Vector3 centre = s->GetTransform().TransformPoint({area.Center().x, area.Center().y, 0.0f});
    engine::Transform& bt = back->GetTransform();
    engine::Vector3 position = bt.Position();
    if (s->ScrollX()) {
        back->width = area.width;
        back->height = bar->height;
        // A pivot at half the length lets the background be positioned by the centre of the scroll
        // area.
        back->pivot = {area.width * 0.5f, bar->pivot.y};
        position.x = centre.x;
        position.y = bar->GetTransform().Position().y;
    }
    if (s->ScrollY()) {
        back->height = area.height;
        back->width = bar->width;
        back->pivot = {bar->pivot.x, area.height * 0.5f};
        position.y = centre.y;
        position.x = bar->GetTransform().Position().x;
    }
    bt.SetPosition(position);
}

void UIScrollBar::PlaceBar() {
    const UIScroller* s = scroller.Get();
    UINineSlice* bar = barNineSlice.Get();
    if (s == nullptr || bar == nullptr) {
        return;
    }
    const engine::Rect& area = s->ScrollArea();
    const engine::Rect& content = s->TotalArea();
    engine::Transform& t = GetTransform();
    const engine::Vector3 scale = t.LossyScale();
    // When the content fits in the area, the bar keeps the size and place it had.
    if (s->ScrollX() && content.width > area.width) {
        // The bar's share of the area equals the area's share of the content: an area of 200 over
        // content of 800 gives 200 * 200 / 800 = 50, or 60 if minWidth is 60. The upper limit is
        // raised to at least minWidth because std::clamp requires its bounds in order.
        const float w = std::clamp(area.width * area.width / content.width, minWidth, std::max(minWidth, maxWidth));
        bar->width = w;
        bar->pivot.x = w * 0.5f;
        const engine::Vector3 at = s->GetScrollerX();
        // GetScrollerX gives the bar's left edge, while the pivot is in its middle. With a scale
        // of 2 and a width of 50 the object therefore goes 50 world units to the right of that
        // edge.
        t.SetPosition({at.x + scale.x * w * 0.5f, at.y, t.Position().z});
    }
    if (s->ScrollY() && content.height > area.height) {
        const float h =
            std::clamp(area.height * area.height / content.height, minHeight, std::max(minHeight, maxHeight));
        bar->height = h;
        bar->pivot.y = h * 0.5f;
        const engine::Vector3 at = s->GetScrollerY();
        t.SetPosition({at.x, at.y + scale.y * h * 0.5f, t.Position().z});
    }
    if (engine::BoxCollider2D* box = collider.Get(); box != nullptr && draggable) {
        const engine::Vector2 size{bar->width, bar->height};
        box->SetSize(size);
        // The image spans -pivot to size - pivot, so its centre is size / 2 - pivot.
        box->SetOffset(size * 0.5f - bar->pivot);
    }
}

engine::Vector3 UIScrollBar::PointerWorld() const {
    const engine::Input& input = GetObject().GetWorld().GetInput();
    engine::Vector2 screen = input.MousePosition();
    const UIButton* button = barButton.Get();
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        // The finger that holds the button replaces the mouse position, so a second finger
        // elsewhere cannot pull the bar. If no touch matches, the mouse position stands.
        if (button != nullptr && touch.fingerId == button->touchFingerId) {
            screen = touch.position;
        }
    }
    if (const UIManager* manager = UIManager::Get()) {
        return manager->ScreenToWorld(screen);
    }
    return {screen.x, screen.y, 0.0f};
}

void UIScrollBar::Signal_OnScrollbarPressed() {
    if (!draggable) {
        return;
    }
    isDragging = true;
    lastInputPosition = PointerWorld();
    // Remembers where the bar was grabbed, so that it does not jump to centre itself on the
    // pointer. A bar at x 10 pressed at 13 keeps an offset of 3, and a pointer at 20 then puts it
    // at 17.
    inputOffset = lastInputPosition - GetTransform().Position();
}

void UIScrollBar::Signal_OnScrollbarRelease() {
    if (draggable) {
        isDragging = false;
    }
}

void UIScrollBar::DragTo(engine::Vector3 pointer) {
    UIScroller* s = scroller.Get();
    const UINineSlice* bar = barNineSlice.Get();
    if (s == nullptr || bar == nullptr) {
        return;
    }
    engine::Transform& t = GetTransform();
    const engine::Vector3 scale = t.LossyScale();
    if (s->ScrollX()) {
        const engine::Vector3 p = t.Position();
        t.SetPosition({pointer.x - inputOffset.x, p.y, p.z});
        // The scroller maps the bar's edge, not its centre, so half the scaled length is taken
        // off; this mirrors the step PlaceBar adds.
        const engine::Vector3 leftEdge = t.Position() - engine::Vector3{scale.x * bar->width * 0.5f, 0.0f, 0.0f};
        s->SetOffset({s->GetOffsetXFromPosition(leftEdge), s->Offset().y});
    }
    if (s->ScrollY()) {
        const engine::Vector3 p = t.Position();
        t.SetPosition({p.x, pointer.y - inputOffset.y, p.z});
        const engine::Vector3 lowerEdge = t.Position() - engine::Vector3{0.0f, scale.y * bar->height * 0.5f, 0.0f};
        s->SetOffset({s->Offset().x, s->GetOffsetYFromPosition(lowerEdge)});
    }
    // The position set above may lie beyond the track. The scroller limits the offset it derives
    // from it, and placing the bar from that offset brings it back.
    PlaceBar();
    scrOffset = s->Offset();
}

void UIScrollBar::Update() {
    const UIScroller* s = scroller.Get();
    if (s == nullptr) {
        return;
    }
    // The flag also covers a scroller that was not yet assigned when Start ran: the first Update
    // that finds one refreshes.
    if (!refreshed || !(s->ScrollArea() == scrScrollArea)) {
        Refresh();
    }
    // The threshold is a squared distance, so 1e-10 means 0.00001 units. The stored offset changes
    // only when the bar is placed, so slower movement adds up until it passes the threshold.
    if (SquaredDistance(s->Offset(), scrOffset) >= kMoved) {
        PlaceBar();
        scrOffset = s->Offset();
    }
    if (!isDragging) {
        return;
    }
    const engine::Vector3 pointer = PointerWorld();
    const engine::Vector3 d = pointer - lastInputPosition;
    if (d.SqrMagnitude() >= kMoved) {
        lastInputPosition = pointer;
        DragTo(pointer);
    }
}
