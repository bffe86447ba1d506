/*
 * Moves and rescales an element for the current screen factors, and can put it back as authored.
 * While enabled, it is registered with the UI manager. Each layout first undoes the last one, then
 * records the authored values and works from those, so passes do not build on each other.
 */
#include "ui/framework/UILayoutAndScaling.h"

#include "ui/framework/UIManager.h"

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <algorithm>

UILayoutAndScaling::UILayoutAndScaling(const UILayoutAndScaling& other)
    : IntrusiveListNode<UILayoutAndScaling>(other),
      xLayout(other.xLayout),
      yLayout(other.yLayout),
      scalingType(other.scalingType) {}

void UILayoutAndScaling::ResetLayoutAndScaling() {
    if (!doReset) {
        return;
    }
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(initialPivot);
    t.SetLocalScale(initialScale);
    doReset = false;
}

void UILayoutAndScaling::UpdateLayoutAndScaling(float a, float b) {
    // Without this, an Inner x of 100 at b = 0.8 would become 80 and then 64 on the next pass.
    ResetLayoutAndScaling();
    doReset = true;
    engine::Transform& t = GetTransform();
    if (scalingType != ScalingType::None) {
        initialScale = t.LocalScale();
        float s = 1.0f;
        switch (scalingType) {
            case ScalingType::KeepPixelSize: s = a; break;
            case ScalingType::KeepScreenSize: s = b; break;
            case ScalingType::Scale: break;
            case ScalingType::KeepScreenSizeMin: s = std::min(b, 1.0f); break;
            case ScalingType::None: break;
        }
        // The factor replaces the scale outright; the authored one survives only in initialScale.
        t.SetLocalScale(scalingType == ScalingType::Scale ? engine::Vector3{b, 1.0f, 1.0f} : engine::Vector3{s, s, 1.0f});
    }
    // Recorded even when neither axis is laid out, because doReset is already set and the next
    // reset writes it back.
    initialPivot = t.LocalPosition();
    if (xLayout == LayoutType::None && yLayout == LayoutType::None) {
        return;
    }
    const UIManager* manager = UIManager::Get();
    const engine::Camera* camera = manager != nullptr ? manager->UICamera() : nullptr;
    if (camera == nullptr || a <= 0.0f || b <= 0.0f) {
        return;
    }
    // Into the camera's axes (rotation and scale only): the layout measures from the screen's centre line.
    const engine::Transform& view = camera->GetObject().GetTransform();
    const engine::Vector3 viewScale = view.LossyScale();
    // Keeps a zero view scale from dividing by zero.
    const auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
    engine::Vector3 p = view.InverseTransformDirection(t.Position());
    p = {p.x / safe(viewScale.x), p.y / safe(viewScale.y), p.z / safe(viewScale.z)};

    const float ortho = camera->OrthographicSize();
    if (xLayout == LayoutType::Inner) {
        p.x *= b;
    } else if (xLayout == LayoutType::Outer) {
        const float halfWidth = ortho * camera->Aspect();
        const float designHalfWidth = halfWidth / b;
        // With halfWidth 8 and b = 0.8 the design half is 10: x = 9 becomes 7 and x = -9 becomes
        // -7, both still 1 from the edge.
        p.x = p.x < 0.0f ? p.x + designHalfWidth - halfWidth : halfWidth - (designHalfWidth - p.x);
    }
    if (yLayout == LayoutType::Inner) {
        p.y /= a;
    } else if (yLayout == LayoutType::Outer) {
        const float halfHeight = ortho / a;
        const float designHalfHeight = halfHeight * a;
        p.y = p.y < 0.0f ? p.y + designHalfHeight - halfHeight : halfHeight - (designHalfHeight - p.y);
    }
    t.SetPosition(view.TransformDirection({p.x * viewScale.x, p.y * viewScale.y, p.z * viewScale.z}));
}

void UILayoutAndScaling::OnEnable() {
    // OnDisable leaves the layout in place, so it is undone here before the authored values are
    // read again.
    ResetLayoutAndScaling();
    initialPivot = GetTransform().LocalPosition();
    initialScale = GetTransform().LocalScale();
    if (UIManager* manager = UIManager::Get()) {
        manager->AddLayout(*this);
    }
}

void UILayoutAndScaling::OnDisable() {
    if (UIManager* manager = UIManager::Get()) {
        manager->RemoveLayout(*this);
    }
}
