/*
 * Scrolls content by gathering it under an offset node and moving that node by the offset kept in
 * motion. Content is measured in the scroller's local space into a total area, from which, with
 * the scroll area, the offset's range is taken. Awake has to run before the setters update ranges
 * and snap data. After that, each UpdateScroller call takes in new children, measures again if
 * their number changed, steps the motion, places the node and then tells listeners. Button layers
 * are recorded without the scroller's own layer, so that they can be raised, suppressed by a drag
 * and restored.
 */
#include "ui/framework/UIScroller.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kOffsetNodeName = "offsetNode";

}  // namespace

UIScroller::UIScroller(const UIScroller& other)
    : IntrusiveListNode<UIScroller>(other),
      inputLayer(other.inputLayer),
      mSpringK(other.mSpringK),
      mSpringBounce(other.mSpringBounce),
      mSpringRebound(other.mSpringRebound),
      mDamping(other.mDamping),
      xDragSets(other.xDragSets),
      yDragSets(other.yDragSets),
      snapStartXInterval(other.snapStartXInterval),
      snapEndXInterval(other.snapEndXInterval),
      snapStartYInterval(other.snapStartYInterval),
      snapEndYInterval(other.snapEndYInterval),
      dampTime(other.dampTime),
      maxSpeed(other.maxSpeed),
      inputVelMult(other.inputVelMult),
      textfieldBoundsControl(other.textfieldBoundsControl),
      onSnapDataChangedEvent(other.onSnapDataChangedEvent),
      onClickEvent(other.onClickEvent),
      offsetNode(other.offsetNode),
      scrButtonsList(other.scrButtonsList),
      scrButtonsInputLayers(other.scrButtonsInputLayers) {
    // Of the motion only the areas and the snap spacing are listed; the offset and the easing
    // flags are not, so a copy does not take over a scroll in progress.
    motion.scrollArea = other.motion.scrollArea;
    motion.totalArea = other.motion.totalArea;
    motion.snapSpace = other.motion.snapSpace;
}

// Built anew for each motion call, so a changed tuning field counts from the next call on. Damping
// is not among them: Awake and SetDamping write it straight into motion.
uiframework::detail::ScrollerSettings UIScroller::Settings() const {
    uiframework::detail::ScrollerSettings s;
    s.xDragSets = xDragSets;
    s.yDragSets = yDragSets;
    s.springK = mSpringK;
    s.springBounce = mSpringBounce;
    s.springRebound = mSpringRebound;
    s.dampTime = dampTime;
    s.maxSpeed = maxSpeed;
    s.snapStartXInterval = snapStartXInterval;
    s.snapEndXInterval = snapEndXInterval;
    s.snapStartYInterval = snapStartYInterval;
    s.snapEndYInterval = snapEndYInterval;
    return s;
}

// ---- Motion -----------------------------------------------------------------------------------------------

void UIScroller::RaiseSnapChanges(uiframework::detail::ScrollerMotion::SnapChange change) {
    // A change on both axes raises the same event twice. The argument is the scroller and does not
    // tell the axis.
    if (change.x) {
        onSnapDataChangedEvent.Invoke(this);
    }
    if (change.y) {
        onSnapDataChangedEvent.Invoke(this);
    }
}

void UIScroller::SetOffset(engine::Vector2 value) {
    if (!awoken) {
        // No range yet to keep it in: it is kept when the content is measured on waking.
        motion.offset = value;
        motion.easingX = motion.easingY = false;
        return;
    }
    motion.SetOffset(value);
    UpdateSnapData();
}

void UIScroller::SetOffsetVelocity(engine::Vector2 value) { motion.SetVelocity(value, maxSpeed); }

void UIScroller::SetScrollArea(const engine::Rect& area) {
    motion.scrollArea = area;
    // The collider takes the area in the same local units, so the region that can be hit follows
    // the visible window.
    if (engine::BoxCollider2D* box = Box()) {
        box->SetOffset(area.Center());
        box->SetSize(area.Size());
    }
    // Before waking the content is not measured yet: a range taken now would move the offset for nothing.
    if (awoken) {
        UpdateOffsetRect();
        UpdateSnapData();
    }
}

void UIScroller::SetTotalArea(const engine::Rect& area) {
    // An area given here lasts until the content is next measured: AddElement, an adopted child or
    // a changed child count writes over it.
    motion.totalArea = area;
    if (awoken) {
        UpdateOffsetRect();
        UpdateSnapData();
    }
}

void UIScroller::SetDamping(float value) { motion.damping = std::clamp(value, 0.0f, 1.0f); }

void UIScroller::SetIsDragging(bool value) {
    // A repeated call must do nothing, or every further true would zero the springs again.
    if (value == isDragging) {
        return;
    }
    isDragging = value;
    if (value) {
        // A drag cancels the content's presses, and no content button can be pressed while it lasts.
        motion.ZeroSprings();
        for (UIButton* b : LiveButtons()) {
            b->inputLayer = -1;
            // A disabled button has to stay disabled; setting it to Normal would let a drag enable
            // it.
            if (b->State() != UIButton::StateType::Disabled) {
                b->SetState(UIButton::StateType::Normal);
            }
        }
    } else {
        ApplyButtonLayers();
    }
}

void UIScroller::setSnapSpace(engine::Vector2 value) {
    motion.snapSpace = value;
    if (awoken) {
        UpdateSnapData();
    }
}

// None of the six snap calls raises onSnapDataChangedEvent itself. The event goes out through
// RaiseSnapChanges, from UpdateSnapData or from the frame step.
void UIScroller::snapX(std::int32_t index) {
    motion.SetSnap(Settings(), uiframework::detail::ScrollerMotion::Axis::X, index, true);
}

void UIScroller::snapY(std::int32_t index) {
    motion.SetSnap(Settings(), uiframework::detail::ScrollerMotion::Axis::Y, index, true);
}

void UIScroller::setSnapX(std::int32_t index) {
    motion.SetSnap(Settings(), uiframework::detail::ScrollerMotion::Axis::X, index, false);
}

void UIScroller::setSnapY(std::int32_t index) {
    motion.SetSnap(Settings(), uiframework::detail::ScrollerMotion::Axis::Y, index, false);
}

void UIScroller::easeToSnapX(std::int32_t index) {
    motion.EaseToSnap(Settings(), uiframework::detail::ScrollerMotion::Axis::X, index);
}

void UIScroller::easeToSnapY(std::int32_t index) {
    motion.EaseToSnap(Settings(), uiframework::detail::ScrollerMotion::Axis::Y, index);
}

void UIScroller::UpdateOffsetRect() { motion.UpdateOffsetRect(Settings()); }

// Listeners run inside this call, so a setter that ends here can call back into other code before
// it returns.
void UIScroller::UpdateSnapData() { RaiseSnapChanges(motion.UpdateSnapData(Settings())); }

// ---- Content ----------------------------------------------------------------------------------------------

engine::BoxCollider2D* UIScroller::Box() const { return GetComponent<engine::BoxCollider2D>(); }

// Looks for the node by handle, then by name among the existing objects, and creates it only if
// both fail. A node whose handle is still good is returned with its position untouched, so calling
// this in the middle of a scroll does not move the content.
engine::Object& UIScroller::EnsureOffsetNode() {
    if (engine::Object* node = offsetNode.Get()) {
        return *node;
    }
    engine::Object* node = GetObject().Find(kOffsetNodeName);
    if (node == nullptr) {
        node = &GetObject().GetWorld().CreateObject(kOffsetNodeName, &GetObject());
        node->SetLayer(GetObject().Layer());
    }
    engine::Transform& t = node->GetTransform();
    // Matching the scroller's position and rotation with a local scale of one makes the two local
    // spaces coincide at offset zero, so bounds measured in the scroller's space also hold for the
    // node.
    t.SetPosition(GetTransform().Position());
    t.SetRotation(GetTransform().Rotation());
    t.SetLocalScale(engine::Vector3::One());
    offsetNode = node->GetHandle();
    return *node;
}

void UIScroller::PlaceOffsetNode() {
    if (engine::Object* node = offsetNode.Get()) {
        // The offset is in the scroller's local units. For an unrotated scroller at (5, 5) with a
        // scale of 2, an offset of (0, 30) puts the node at (5, 65).
        node->GetTransform().SetPosition(GetTransform().TransformPoint({motion.offset.x, motion.offset.y, 0.0f}));
    }
}

// Returns one entry for each listed button, in list order, because the recorded layers are matched
// to buttons by index.
std::vector<UIButton*> UIScroller::LiveButtons() const {
    std::vector<UIButton*> out;
    out.reserve(scrButtonsList.size());
    for (const auto& h : scrButtonsList) {
        out.push_back(h.Get());
    }
    return out;
}

void UIScroller::ApplyButtonLayers() {
    const std::vector<UIButton*> live = LiveButtons();
    // A button without a recorded layer keeps the layer it has.
    UIButton::ApplyRecordedInputLayers(live, scrButtonsInputLayers, startInputLayer);
}

// Rebuilds both lists from the buttons that exist now, so buttons that have left the scroller drop
// out. A button not listed before has its current layer recorded as its own, before the scroller's
// layer is applied.
void UIScroller::CollectButtons() {
    std::vector<engine::Handle<UIButton>> list;
    std::vector<std::int32_t> layers;
    for (UIButton* b : GetObject().GetComponentsInChildren<UIButton>(true)) {
        const engine::Handle<UIButton> h = b->HandleAs<UIButton>();
        // A button seen before keeps its recorded layer: its current one may be raised or held by a drag.
        const auto known = std::find(scrButtonsList.begin(), scrButtonsList.end(), h);
        const std::size_t at = static_cast<std::size_t>(known - scrButtonsList.begin());
        // Both tests are needed: the search may find nothing, and the layer list can be shorter
        // than the button list.
        const bool recorded = known != scrButtonsList.end() && at < scrButtonsInputLayers.size();
        list.push_back(h);
        layers.push_back(recorded ? scrButtonsInputLayers[at] : b->inputLayer);
    }
    // The old lists are replaced only after the loop, which still looks up known buttons in them.
    scrButtonsList = std::move(list);
    scrButtonsInputLayers = std::move(layers);
    ApplyButtonLayers();
}

void UIScroller::GrowArea(const engine::Bounds& worldBox) {
    const engine::Vector3 lo = worldBox.Min();
    const engine::Vector3 hi = worldBox.Max();
    const engine::Transform& t = GetTransform();
    // All four corners are converted, since under a rotated or mirrored scroller the lowest world
    // corner need not be the lowest local one. Depth is ignored in the result.
    for (const engine::Vector3 corner : {engine::Vector3{lo.x, lo.y, lo.z}, engine::Vector3{hi.x, lo.y, lo.z},
                                         engine::Vector3{hi.x, hi.y, lo.z}, engine::Vector3{lo.x, hi.y, lo.z}}) {
        const engine::Vector3 p = t.InverseTransformPoint(corner);
        // The first corner seeds the limits. Starting from zero would stretch content lying
        // between 300 and 400 into an area from 0 to 400.
        if (areaEmpty) {
            areaXMin = areaXMax = p.x;
            areaYMin = areaYMax = p.y;
            areaEmpty = false;
        } else {
            areaXMin = std::min(areaXMin, p.x);
            areaXMax = std::max(areaXMax, p.x);
            areaYMin = std::min(areaYMin, p.y);
            areaYMax = std::max(areaYMax, p.y);
        }
    }
    motion.totalArea = engine::Rect::MinMax(areaXMin, areaYMin, areaXMax, areaYMax);
}

// Inactive parts count too, so showing or hiding a part of an element does not by itself change
// the scroll range.
void UIScroller::GrowAreaBy(engine::Object& element) {
    for (const UINineSlice* slice : element.GetComponentsInChildren<UINineSlice>(true)) {
        GrowArea(slice->GetBounds());
    }
    if (textfieldBoundsControl) {
        for (const UITextField* field : element.GetComponentsInChildren<UITextField>(true)) {
            GrowArea(field->GetRendererBounds());
        }
    }
    for (const engine::Renderer* r : element.GetComponentsInChildren<engine::Renderer>(true)) {
        GrowArea(r->GetBounds());
    }
}

void UIScroller::AdoptChildren() {
    engine::Object& self = GetObject();
    // Awake has created the offset node, so a single child is that node and there is nothing to
    // adopt. This keeps the check cheap on ordinary frames.
    if (self.ChildCount() < 2) {
        return;
    }
    engine::Object& node = EnsureOffsetNode();
    // The node goes back to offset zero before children move under it, so their place in the
    // content does not depend on how far it is scrolled at that moment.
    node.GetTransform().SetPosition(GetTransform().Position());
    // Gathered first, because SetParent changes the child list the loop walks over.
    std::vector<engine::Object*> placed;
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        if (&self.Child(i) != &node) {
            placed.push_back(&self.Child(i));
        }
    }
    for (engine::Object* child : placed) {
        GrowAreaBy(*child);
        child->SetParent(&node, true);
        for (UIButton* b : child->GetComponentsInChildren<UIButton>(true)) {
            scrButtonsList.push_back(b->HandleAs<UIButton>());
            scrButtonsInputLayers.push_back(b->inputLayer);
        }
    }
    // Bringing the count up to date keeps UpdateScroller from taking the adopted children for an
    // unknown change and measuring everything again.
    elementCount = static_cast<std::int32_t>(node.ChildCount());
    UpdateOffsetRect();
}

void UIScroller::BeginAddElements() {
    isAddingElements = true;
    // With no node there is no earlier content, so the count, the area and the button lists all
    // start empty. Otherwise the existing content is measured below and new elements extend its
    // area.
    if (!offsetNode.Alive() && GetObject().Find(kOffsetNodeName) == nullptr) {
        engine::Object& node = GetObject().GetWorld().CreateObject(kOffsetNodeName, &GetObject());
        node.SetLayer(GetObject().Layer());
        offsetNode = node.GetHandle();
        elementCount = 0;
        areaEmpty = true;
        scrButtonsList.clear();
        scrButtonsInputLayers.clear();
        return;
    }
    engine::Object& node = EnsureOffsetNode();
    // Bounds are taken in the scroller's space, so a node left at an offset of 30 would shift the
    // measured area by 30. PlaceOffsetNode puts the node back at the next frame step.
    node.GetTransform().SetLocalPosition({});
    elementCount = static_cast<std::int32_t>(node.ChildCount());
    CollectButtons();
    SetTotalArea();
}

void UIScroller::AddElement(engine::Object& element, engine::Vector3 localScale) {
    engine::Object& node = EnsureOffsetNode();
    // The first element replaces the area that stood for empty content instead of extending it.
    if (elementCount == 0) {
        areaEmpty = true;
    }
    ++elementCount;
    element.SetParent(&node, true);
    // The scale is set before the element is measured, since its bounds depend on it.
    element.GetTransform().SetLocalScale(localScale);
    GrowAreaBy(element);
    for (UIButton* b : element.GetComponentsInChildren<UIButton>(true)) {
        scrButtonsList.push_back(b->HandleAs<UIButton>());
        // Recorded before the raise, or the scroller's layer would be counted twice on restoring.
        // With startInputLayer 10, a button on layer 3 is recorded as 3 and works on 13.
        scrButtonsInputLayers.push_back(b->inputLayer);
        b->inputLayer += startInputLayer;
    }
}

void UIScroller::AddElement(engine::Object& element) {
    // A local scale is relative to the parent, so the element moves under the node before its
    // scale is read. The other overload then sets the same parent and scale again.
    element.SetParent(&EnsureOffsetNode(), true);
    AddElement(element, element.GetTransform().LocalScale());
}

void UIScroller::EndAddElements() {
    if (areaEmpty) {
        motion.totalArea = motion.scrollArea;  // nothing was added
    }
    // AddElement only widens the total area; the offset's range and the snap data are brought up
    // to date here, once for the whole batch.
    UpdateOffsetRect();
    UpdateSnapData();
    isAddingElements = false;
}

void UIScroller::SetTotalArea() {
    // Measures from nothing, because GrowArea can only widen: after an element is removed this is
    // what lets the area shrink. Callers put the node at local zero first.
    areaEmpty = true;
    if (engine::Object* node = offsetNode.Get()) {
        for (std::size_t i = 0; i < node->ChildCount(); ++i) {
            GrowAreaBy(node->Child(i));
        }
    }
    if (areaEmpty) {
        motion.totalArea = motion.scrollArea;
    }
    UpdateOffsetRect();
}

// ---- The scroll bar's mapping -------------------------------------------------------------------------------

namespace {

// Where the offset sits in its range (0 at the range's start), and how much of the content the window
// misses. Both are 0 where they would divide by nothing.
float RangeFraction(float offset, float start, float length) {
    // In a range from -600 to 0, an offset of -300 gives 300 / 600 = 0.5.
    return length > 0.0f ? std::clamp((offset - start) / length, 0.0f, 1.0f) : 0.0f;
}

// Content of 800 in a window of 200 gives 0.75. Content smaller than the window gives a negative
// value; UIScrollBar asks for the bar's place only when the content is larger.
float HiddenFraction(float content, float window) { return content > 0.0f ? (content - window) / content : 0.0f; }

}  // namespace

// Returns the world position of the bar's left end, on the lower edge of the area. For an area
// from 0 to 200 over content of 800, the range's start puts it at 150 and the range's end at 0, so
// it moves against the offset. A bar of 50 then just reaches 200.
engine::Vector3 UIScroller::GetScrollerX() const {
    const engine::Rect& area = motion.scrollArea;
    const float t = RangeFraction(motion.offset.x, motion.offsetRect.x, motion.offsetRect.width);
    const float r = HiddenFraction(motion.totalArea.width, area.width);
    return GetTransform().TransformPoint({area.x + r * area.width * (1.0f - t), area.y, 0.0f});
}

// Works as GetScrollerX does, but gives the bar's lower end, on the right edge of the area.
engine::Vector3 UIScroller::GetScrollerY() const {
    const engine::Rect& area = motion.scrollArea;
    const float t = RangeFraction(motion.offset.y, motion.offsetRect.y, motion.offsetRect.height);
    const float r = HiddenFraction(motion.totalArea.height, area.height);
    return GetTransform().TransformPoint({area.XMax(), area.y + r * area.height * (1.0f - t), 0.0f});
}

float UIScroller::GetOffsetXFromPosition(engine::Vector3 worldPoint) const {
    const engine::Rect& area = motion.scrollArea;
    const float local = GetTransform().InverseTransformPoint(worldPoint).x;
    // The inverse of GetScrollerX: s is where the bar's end lies at the range's start. With s at
    // 150 and area.x at 0, a local point of 75 gives u = 0.5, which in a range from -600 to 0 is
    // an offset of -300.
    const float s = area.x + HiddenFraction(motion.totalArea.width, area.width) * area.width;
    // When no content is hidden, s equals area.x and the division would be by zero, so the range's
    // start is used. Points past either end are limited to the range.
    const float u = s == area.x ? 0.0f : std::clamp((local - s) / (area.x - s), 0.0f, 1.0f);
    return motion.offsetRect.x + motion.offsetRect.width * u;
}

float UIScroller::GetOffsetYFromPosition(engine::Vector3 worldPoint) const {
    const engine::Rect& area = motion.scrollArea;
    const float local = GetTransform().InverseTransformPoint(worldPoint).y;
    const float s = area.y + HiddenFraction(motion.totalArea.height, area.height) * area.height;
    const float u = s == area.y ? 0.0f : std::clamp((local - s) / (area.y - s), 0.0f, 1.0f);
    return motion.offsetRect.y + motion.offsetRect.height * u;
}

// ---- The frame step ---------------------------------------------------------------------------------------

void UIScroller::UpdateScroller(bool held, float dt) {
    // Adoption comes first and updates the count itself, so the comparison below reacts to
    // children added to or removed from the node directly.
    AdoptChildren();
    // Only the number of children is compared. An element that changes size, or is swapped for
    // another between two frames, needs a call to SetTotalArea() to be measured.
    if (engine::Object* node = offsetNode.Get();
        node != nullptr && static_cast<std::int32_t>(node->ChildCount()) != elementCount) {
        elementCount = static_cast<std::int32_t>(node->ChildCount());
        CollectButtons();
        node->GetTransform().SetLocalPosition({});
        SetTotalArea();
    }
    const auto change = motion.Step(Settings(), held, elementCount > 0, dt);
    PlaceOffsetNode();
    // Raised after the node is placed, so listeners find the content where the new offset puts it.
    RaiseSnapChanges(change);
}

bool UIScroller::AreaContains(engine::Vector2 p) const {
    const engine::Rect& a = motion.scrollArea;
    // The lower and left edges belong to the area, the upper and right ones do not: in an area
    // from 0 to 200, x 0 is inside and 200 is outside. The point is in local units.
    return a.x <= p.x && p.x < a.XMax() && a.y <= p.y && p.y < a.YMax();
}

engine::Bounds UIScroller::WorldScrollArea() const {
    const engine::Rect& a = motion.scrollArea;
    const engine::Vector3 lo = GetTransform().TransformPoint({a.x, a.y, 0.0f});
    const engine::Vector3 hi = GetTransform().TransformPoint({a.XMax(), a.YMax(), 0.0f});
    // The corners are sorted again because a negative scale swaps them: with -1, 0 to 200 becomes
    // 0 to -200.
    return engine::Bounds::FromMinMax({std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::min(lo.z, hi.z)},
                                      {std::max(lo.x, hi.x), std::max(lo.y, hi.y), std::max(lo.z, hi.z)});
}

namespace {

// Every component of the object and its descendants, inactive ones included, visited in place: the clip is
// set each frame, so nothing is collected for it.
template <class Visit>
void ForEachComponent(const engine::Object& object, const Visit& visit) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        visit(object.ComponentAt(i));
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachComponent(object.Child(i), visit);
    }
}

}  // namespace

void UIScroller::ClipContent(const engine::Rect& screenPixels) {
    const engine::Object* node = offsetNode.Get();
    if (node == nullptr) {
        return;
    }
    const auto clip = [&screenPixels](engine::Component& c) {
        if (auto* r = dynamic_cast<engine::Renderer*>(&c)) {
            r->SetClipRect(screenPixels);
        }
    };
    // The walk starts at the offset node, so components on the scroller's own object are not
    // clipped. The rectangle is written to what exists now; content added later gets it at the
    // next call.
    ForEachComponent(*node, [&](engine::Component& c) {
        clip(c);
        // Texts and framed images draw through objects of their own, outside the content's tree.
        if (const auto* field = dynamic_cast<const UITextField*>(&c)) {
            if (engine::TextMesh* mesh = field->TextMesh()) {
                mesh->SetClipRect(screenPixels);
            }
        } else if (const auto* slice = dynamic_cast<const UINineSlice*>(&c)) {
            if (const engine::Object* slices = slice->SlicesParent()) {
                ForEachComponent(*slices, clip);
            }
        }
    });
}

// ---- Lifecycle --------------------------------------------------------------------------------------------

void UIScroller::Awake() {
    // Set before the work below, because the closing SetScrollArea takes the range and the snap
    // data only once this is true.
    awoken = true;
    // The base for raising the buttons is fixed here; a later change of inputLayer does not move
    // them.
    startInputLayer = inputLayer;
    motion.damping = std::clamp(mDamping, 0.0f, 1.0f);
    motion.ResetSprings(Settings());
    engine::Object& node = EnsureOffsetNode();
    // Saved data may record fewer layers than it lists buttons: those keep the layer they have, and it is
    // recorded for them so that the end of a drag gives it back.
    for (std::size_t i = scrButtonsInputLayers.size(); i < scrButtonsList.size(); ++i) {
        const UIButton* b = scrButtonsList[i].Get();
        // ApplyButtonLayers adds the scroller's layer again: a button on 13 with startInputLayer
        // 10 is recorded as 3 and returns to 13. A lost button still gets an entry, so that the
        // indices keep matching.
        scrButtonsInputLayers.push_back(b != nullptr ? b->inputLayer - startInputLayer : 0);
    }
    ApplyButtonLayers();
    engine::Object& self = GetObject();
    std::vector<engine::Object*> placed;
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        if (&self.Child(i) != &node) {
            placed.push_back(&self.Child(i));
        }
    }
    for (engine::Object* child : placed) {
        child->SetParent(&node, true);
    }
    node.GetTransform().SetLocalPosition({});
    SetTotalArea();
    // Recorded so that the first UpdateScroller does not measure the same children again.
    elementCount = static_cast<std::int32_t>(node.ChildCount());
    // Setting the area to its own value fits the collider to it and updates the snap data, now
    // that the content has been measured.
    SetScrollArea(motion.scrollArea);
}

void UIScroller::OnEnable() {
    if (engine::Object* node = offsetNode.Get()) {
        node->SetActive(true);
        // Catches up with children that came or went while UpdateScroller was not running. The
        // node is moved to local zero first so that the offset stays out of the measurement.
        if (static_cast<std::int32_t>(node->ChildCount()) != elementCount) {
            CollectButtons();
            node->GetTransform().SetLocalPosition({});
            SetTotalArea();
        }
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->AddScroller(*this);
    }
}

void UIScroller::OnDisable() {
    if (engine::Object* node = offsetNode.Get()) {
        if (static_cast<std::int32_t>(node->ChildCount()) != elementCount) {
            CollectButtons();
            node->GetTransform().SetLocalPosition({});
            SetTotalArea();
        }
        // The content hangs on the node's own objects, so it is hidden through the node; OnEnable
        // shows it again.
        node->SetActive(false);
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->RemoveScroller(*this);
    }
}

void UIScroller::OnDestroy() {
    if (UIManager* manager = UIManager::Get()) {
        // OnDisable may already have removed this scroller, so RemoveScroller has to accept one
        // that is no longer listed.
        manager->RemoveScroller(*this);
    }
}
