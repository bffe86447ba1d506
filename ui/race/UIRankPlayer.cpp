/*
 * Sets up a rank strip marker and switches its glow. Initialize leaves the glow's object inactive,
 * so StartFX has to come after it.
 */
#include "ui/race/UIRankPlayer.h"

#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

void UIRankPlayer::Initialize(const engine::Sprite& sprite, std::string_view text) {
    if (!text.empty()) {
        uirace::detail::SetText(rankTagTextfield.Get(), text);
    }
    engine::SpriteRenderer* picture = icon.Get();
    if (picture != nullptr && sprite.IsValid()) {
        picture->SetSprite(sprite);
    }
    if (engine::ParticleSystem* glow = fx.Get()) {
        glow->Main().playOnAwake = true;
        glow->GetObject().SetActive(false);
    }
}

void UIRankPlayer::StartFX() {
    engine::ParticleSystem* glow = fx.Get();
    // The strip calls this on every frame in which the marker moves; the flag keeps a running glow
    // from being started over.
    if (glow == nullptr || fxPlaying) {
        return;
    }
    fxPlaying = true;
    glow->GetObject().SetActive(true);
    glow->Play();
}

void UIRankPlayer::StopFX() {
    engine::ParticleSystem* glow = fx.Get();
    if (glow == nullptr || !fxPlaying) {
        return;
    }
    // The object stays active after the stop; only Initialize switches it off.
    fxPlaying = false;
    glow->Stop();
}
