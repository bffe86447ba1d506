/*
 * Records the sky's height once on waking, then each late update moves the sky to the camera plus
 * the offset.
 */
#include "core/CameraSky.h"

#include "engine/scene/Transform.h"

void CameraSky::Awake() {
    if (const engine::Object* s = sky.Get(); s != nullptr && staticHeight) {
        height = s->GetTransform().Position().y;
    }
}

void CameraSky::LateUpdate() {
    engine::Object* s = sky.Get();
    if (s == nullptr) {
        return;
    }
    engine::Vector3 p = GetObject().GetTransform().Position() + offset;
    if (staticHeight) {
        // Replaces the whole y, so offset.y counts only when staticHeight is off.
        p.y = height;
    }
    s->GetTransform().SetPosition(p);
}
