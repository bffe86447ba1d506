/*
 * Copies the followed object's position plus startOffset each physics step, while enabling and
 * disabling add and remove the transform for interpolated drawing.
 */
#include "race/camera/KorvaneSkyManager.h"

#include "engine/render/DrawInterpolation.h"
#include "engine/scene/World.h"

void KorvaneSkyManager::OnEnable() { GetObject().GetWorld().Service<engine::DrawInterpolation>().Add(GetTransform()); }

void KorvaneSkyManager::OnDisable() {
    if (auto* interpolation = GetObject().GetWorld().FindService<engine::DrawInterpolation>()) {
        interpolation->Remove(GetTransform());
    }
}

void KorvaneSkyManager::FixedUpdate() {
    // The handle caches the tag search; with no tagged object either, the sky stays where it is.
    engine::Object* followed = controller.Get();
    if (followed == nullptr) {
        followed = GetObject().GetWorld().FindWithTag("Player");
        if (followed == nullptr) {
            return;
        }
        controller = followed->GetHandle();
    }
    GetTransform().SetPosition(
        (XOL::Math::XOLVector3::FromEngine(followed->GetTransform().Position()) + startOffset).ToEngine());
}
