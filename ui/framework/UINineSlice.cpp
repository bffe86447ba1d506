/*
 * Cuts one sprite into nine pieces around a core rectangle and draws them at a chosen size,
 * stretching only the middle column and row. Build clamps the core and creates the renderers under
 * a separate object. UpdateSlices then places and scales the pieces when size or pivot changes,
 * while LateUpdateSlices copies the image's world transform to that object and refreshes colours
 * during animation. Since the slices are not children of the image, enabling, disabling and
 * destroying it must be passed on to them by hand.
 */
#include "ui/framework/UINineSlice.h"

#include "ui/framework/UIManager.h"

#include "engine/animation/Animation.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

// The slice handles, cached layout and follow stamp stay at their defaults. With copied handles,
// two images would move, hide and destroy the same slices.
UINineSlice::UINineSlice(const UINineSlice& other)
    : IntrusiveListNode<UINineSlice>(other),
      material(other.material),
      sprite(other.sprite),
      color(other.color),
      coreRect(other.coreRect),
      width(other.width),
      height(other.height),
      pivot(other.pivot),
      sortingLayerID(other.sortingLayerID),
      sortingOrder(other.sortingOrder) {}

// The index must be 0 to 8 and is not checked here. Null means the slice was not built or no
// longer exists.
engine::SpriteRenderer* UINineSlice::Renderer(int index) const {
    engine::Object* slice = sliceObjects[static_cast<std::size_t>(index)].Get();
    return slice != nullptr ? slice->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Column is index modulo 3 and row is index divided by 3. For a 40 by 40 texture rectangle at
// (100, 50) with a core from 10 to 30 on both axes, index 5 is column 2, row 1: x 130 to 140, y 60
// to 80.
engine::Rect UINineSlice::GetSliceRect(int index) const {
    const float texW = spriteTexRect.width;
    const float texH = spriteTexRect.height;
    const float xs[4] = {0.0f, coreRect.x, coreRect.XMax(), texW};
    const float ys[4] = {0.0f, coreRect.y, coreRect.YMax(), texH};
    const int column = std::clamp(index, 0, 8) % 3;
    const int row = std::clamp(index, 0, 8) / 3;
    return engine::Rect::MinMax(xs[column] + spriteTexRect.x, ys[row] + spriteTexRect.y, xs[column + 1] + spriteTexRect.x,
                                ys[row + 1] + spriteTexRect.y);
}

void UINineSlice::Awake() {
    // Without a sprite no slices exist, and the later frame steps return early on the empty parent
    // handle.
    if (!sprite.IsValid()) {
        return;
    }
    Build();
}

void UINineSlice::Build() {
    spriteTexRect = sprite.TextureRect();
    // The far edges are clamped from the near ones upward, so the core never has a negative size.
    // On a texture 64 wide, a core from -4 to 76 becomes 0 to 64.
    const float x0 = std::clamp(coreRect.x, 0.0f, spriteTexRect.width);
    const float y0 = std::clamp(coreRect.y, 0.0f, spriteTexRect.height);
    const float x1 = std::clamp(coreRect.XMax(), x0, spriteTexRect.width);
    const float y1 = std::clamp(coreRect.YMax(), y0, spriteTexRect.height);
    coreRect = engine::Rect::MinMax(x0, y0, x1, y1);
    pixelsToUnit = 1.0f / sprite.PixelsPerUnit();
    unitsToPixel = sprite.PixelsPerUnit();

    engine::World& world = GetObject().GetWorld();
    // Created without a parent, so the image's own scale and activity do not reach the slices
    // through the hierarchy.
    engine::Object& parent = world.CreateObject(GetObject().Name() + "_slices");
    parent.SetLayer(GetObject().Layer());
    slicesParent = parent.GetHandle();
    for (int i = 0; i < 9; ++i) {
        engine::Object& slice = world.CreateObject("slice" + std::to_string(i), &parent);
        slice.SetLayer(GetObject().Layer());
        // A side of zero pixels (a border left out) has nothing to draw.
        const engine::Rect rect = GetSliceRect(i);
        engine::Sprite piece = rect.width > 0.0f && rect.height > 0.0f
                                   ? engine::Sprite(sprite.GetTexture(), rect, {0.0f, 0.0f}, unitsToPixel, sprite.Name())
                                   : engine::Sprite();
        slice.AddComponent<engine::SpriteRenderer>(std::move(piece));
        sliceObjects[static_cast<std::size_t>(i)] = slice.GetHandle();
    }
    ApplyParameters();
    // Forces the first follow whatever the stamp holds, so the slices start at the image's place.
    followedOnce = false;
    LateUpdateSlices();
    // An image that wakes disabled must hide them here, because the separate object starts out
    // visible.
    if (!Enabled()) {
        SetSlicesActive(false);
    }
    anim = engine::Handle<engine::Animation>();
    if (engine::Animation* found = GetObject().GetComponentInParent<engine::Animation>()) {
        anim = found->HandleAs<engine::Animation>();
    }
}

void UINineSlice::ApplyParameters() {
    for (int i = 0; i < 9; ++i) {
        if (engine::SpriteRenderer* r = Renderer(i)) {
            r->SetColor(color);
            // A null material leaves the renderer's present one in place, so clearing the field
            // later does not bring the default back.
            if (material != nullptr) {
                r->SetSharedMaterial(material);
            }
            r->SetSortingLayerID(sortingLayerID);
            r->SetSortingOrder(sortingOrder);
        }
    }
}

void UINineSlice::UpdateSlices() {
    if (!sprite.IsValid() || slicesParent.Get() == nullptr) {
        return;
    }
    const engine::Vector2 moved = pivot - prevPivot;
    // Pivot moves shorter than 0.00001 units are ignored. The previous values are stored only when
    // a layout runs, so tiny moves add up until they pass the limit.
    if (width == prevWidth && height == prevHeight && moved.x * moved.x + moved.y * moved.y < 1e-10f) {
        return;
    }
    prevWidth = width;
    prevHeight = height;
    prevPivot = pivot;

    const float left = coreRect.x;
    const float right = spriteTexRect.width - coreRect.XMax();
    const float bottom = coreRect.y;
    const float top = spriteTexRect.height - coreRect.YMax();
    // A core of no width or height cannot stretch: its middle slices get scale 0 rather than a division by
    // zero, and the borders stand alone.
    const auto stretch = [this](float size, float borders, float core, const char* axis) {
        if (core <= 0.0f) {
            engine::Log::Warning("UINineSlice", GetObject().Name() + ": the core has no " + axis + "; its middle is not drawn");
            return 0.0f;
        }
        // Pixels left after the fixed borders, divided by the core's pixels. Width 2 at 100 pixels
        // per unit with borders of 10 and 10 and a core of 20 gives (200 - 20) / 20 = 9.
        return (size * unitsToPixel - borders) / core;
    };
    const float sx = stretch(width, left + right, coreRect.width, "width");
    const float sy = stretch(height, bottom + top, coreRect.height, "height");
    middleScale = {sx, sy};
    // Left edges of the three columns before the pivot is taken off. In the same example they are
    // 0, 0.1 and 1.9, and the 10 pixel right border ends at exactly 2.
    const float columns[3] = {0.0f, left * pixelsToUnit, (left + coreRect.width * sx) * pixelsToUnit};
    const float rows[3] = {0.0f, bottom * pixelsToUnit, (bottom + coreRect.height * sy) * pixelsToUnit};
    for (int i = 0; i < 9; ++i) {
        engine::Object* slice = sliceObjects[static_cast<std::size_t>(i)].Get();
        if (slice == nullptr) {
            continue;
        }
        const int column = i % 3;
        const int row = i / 3;
        engine::Transform& t = slice->GetTransform();
        t.SetLocalPosition({columns[column] - pivot.x, rows[row] - pivot.y, 0.0f});
        // Corners keep scale 1, and an edge piece stretches only along its own side.
        t.SetLocalScale({column == 1 ? sx : 1.0f, row == 1 ? sy : 1.0f, 1.0f});
    }
}

void UINineSlice::LateUpdateSlices() {
    engine::Object* parent = slicesParent.Get();
    if (parent == nullptr) {
        return;
    }
    const engine::Transform& own = GetObject().GetTransform();
    // The stamp comparison spares unmoved images the transform writes, which would otherwise
    // happen on each call.
    if (!followedOnce || own.HasChangedSince(followedStamp)) {
        followedStamp = own.ChangeStamp();
        followedOnce = true;
        engine::Transform& t = parent->GetTransform();
        t.SetPosition(own.Position());
        t.SetRotation(own.Rotation());
        // The slices' object has no parent, so the image's world scale can serve as its local
        // scale.
        t.SetLocalScale(own.LossyScale());
    }
    // An animation may change the colour field directly without calling ApplyParameters, so the
    // renderers are refreshed for as long as it plays.
    if (const engine::Animation* animation = anim.Get(); animation != nullptr && animation->IsPlaying()) {
        ApplyParameters();
    }
}

// All four corners are transformed because rotation can make any of them the extreme one: a 2 by 1
// image turned a quarter about z gives a box 1 wide and 2 high.
engine::Bounds UINineSlice::GetBounds() const {
    const engine::Transform& t = GetObject().GetTransform();
    const engine::Vector3 corners[4] = {
        t.TransformPoint({-pivot.x, -pivot.y, 0.0f}),
        t.TransformPoint({width - pivot.x, -pivot.y, 0.0f}),
        t.TransformPoint({width - pivot.x, height - pivot.y, 0.0f}),
        t.TransformPoint({-pivot.x, height - pivot.y, 0.0f}),
    };
    engine::Vector3 lo = corners[0];
    engine::Vector3 hi = corners[0];
    for (const engine::Vector3& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void UINineSlice::SetSlicesActive(bool active) {
    if (engine::Object* parent = slicesParent.Get()) {
        parent->SetActive(active);
    }
}

void UINineSlice::OnEnable() {
    if (UIManager* manager = UIManager::Get()) {
        manager->AddNineSlice(*this);
    }
    SetSlicesActive(true);
    prevWidth = -1.0f;  // lay out again: the size may have changed while hidden
    UpdateSlices();
    // Forces a follow even if the stamp is unchanged, so the slices are in place as soon as they
    // show again.
    followedOnce = false;
    LateUpdateSlices();
}

void UINineSlice::OnDisable() {
    if (UIManager* manager = UIManager::Get()) {
        manager->RemoveNineSlice(*this);
    }
    SetSlicesActive(false);
}

void UINineSlice::OnDestroy() {
    if (engine::Object* parent = slicesParent.Get()) {
        GetObject().GetWorld().DestroyImmediate(*parent);
    }
    // With the handle empty, any later frame step or activity change does nothing.
    slicesParent.Reset();
}
