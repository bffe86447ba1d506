/*
 * On waking, gathers the renderers and colliders of its hierarchy, then on "OnMove" switches them
 * together by testing the enclosing block's active layer against layersMask, with one message sent
 * before the switch and one after.
 */
#include "race/road/NeverendingObject.h"

#include "race/road/NeverendingBlock.h"

#include "engine/scene/Object.h"

void NeverendingObject::Awake() {
    renderers.clear();
    colliders.clear();
    for (engine::Renderer* r : GetObject().GetComponentsInChildren<engine::Renderer>(true)) {
        renderers.push_back(r->HandleAs<engine::Renderer>());
    }
    for (engine::Collider* c : GetObject().GetComponentsInChildren<engine::Collider>(true)) {
        colliders.push_back(c->HandleAs<engine::Collider>());
    }
}

void NeverendingObject::OnMove() {
    SendMessage("ObjectOnMoveBefore", engine::SendOptions::DontRequireReceiver);
    const engine::Object* parent = GetObject().Parent();
    const NeverendingBlock* block = parent != nullptr ? parent->GetComponentInParent<NeverendingBlock>() : nullptr;
    const int activeLayer = block != nullptr ? block->activeLayer : -1;
    // A layer outside 0..31 gives no bit, which also keeps the shift within the int. Layer 2 gives
    // 4, so a mask of 6 shows the object and a mask of 3 hides it.
    const int bit = activeLayer >= 0 && activeLayer < 32 ? (1 << activeLayer) : 0;
    const bool visible = (bit & layersMask) != 0;
    for (const auto& handle : renderers) {
        if (engine::Renderer* r = handle.Get()) {
            r->SetEnabled(visible);
        }
    }
    for (const auto& handle : colliders) {
        if (engine::Collider* c = handle.Get()) {
            c->SetEnabled(visible);
        }
    }
    SendMessage("ObjectOnMoveAfter", engine::SendOptions::DontRequireReceiver);
}
