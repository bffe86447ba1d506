#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

// The muzzle flash of a shooter pursuer: shown at a starting size for a tenth of a second, growing while
// it shows. Both shooters own one; they differ in the starting size and the growth.
namespace vehicles::detail {

struct MuzzleFlash {
    float startScale = 1.5f;
    float growth = 45.0f;  // scale units a second
    float timer = -1.0f;
    float scale = -1.0f;

    void Show(engine::Object* flash) {
        if (flash == nullptr) {
            return;
        }
        scale = startScale;
        flash->SetActive(true);
        timer = 0.1f;
    }
    void Hide(engine::Object* flash) {
        if (flash != nullptr) {
            flash->SetActive(false);
        }
        timer = -1.0f;
    }
    void Step(engine::Object* flash, float dt) {
        if (timer < 0.0f) {
            return;
        }
        timer -= dt;
        if (timer < 0.0f) {
            Hide(flash);
            return;
        }
        scale += dt * growth;
        if (flash != nullptr) {
            flash->GetTransform().SetLocalScale({scale, scale, scale});
        }
    }
};

}  // namespace vehicles::detail
