/*
 * Ties an overlay collection to a scene object, rebuilding its transform from the object and the
 * current screen size at each late update.
 */
#include "ui/framework/overlays/UICollectionNode.h"

#include "ui/framework/overlays/UIManager_OLD.h"

#include "engine/math/Matrix4x4.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

void UICollectionNode::LateUpdate() {
    const engine::Transform& t = GetObject().GetTransform();
    const engine::Vector3 p = t.Position();
    const auto w = static_cast<float>(UIManager_OLD::ScreenWidth());
    const auto h = static_cast<float>(UIManager_OLD::ScreenHeight());
    // An x of 0.5 on a screen 800 pixels wide becomes 400. Scale is fixed at one, so the object's
    // own scale is not passed on.
    collection->SetTransform(engine::Matrix4x4::TRS({p.x * w, p.y * h, p.z}, t.Rotation(), engine::Vector3::One()));
}

void UICollectionNode::OnEnable() { collection->SetVisibility(true); }

void UICollectionNode::OnDisable() { collection->SetVisibility(false); }

void UICollectionNode::OnDestroy() { collection->Destroy(); }
