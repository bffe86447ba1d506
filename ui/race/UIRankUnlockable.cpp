/*
 * Fills a strip marker with its level text and unlock picture, then checks each frame how far the
 * marker stands from the strip's origin and runs the fireworks only while it is near.
 */
#include "ui/race/UIRankUnlockable.h"

#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

#include <cmath>

void UIRankUnlockable::Initialize(std::string_view text, const engine::Sprite& sprite) {
    uirace::detail::SetText(levelTextfield.Get(), text);
    engine::SpriteRenderer* picture = icon.Get();
    if (picture != nullptr && sprite.IsValid()) {
        picture->SetSprite(sprite);
    }
}

void UIRankUnlockable::Update() {
    engine::Object* fireworks = fireworksGo.Get();
    const engine::Object* strip = scrollerGo.Get();
    if (fireworks == nullptr || strip == nullptr) {
        return;
    }
    const float d = std::fabs(strip->GetTransform().InverseTransformPoint(GetTransform().Position()).x);
    const bool near = d < kFireworksDistance;
    // Switched only on a change; at a distance of exactly 3.4 the fireworks are off.
    if (fireworks->ActiveSelf() != near) {
        fireworks->SetActive(near);
    }
}
