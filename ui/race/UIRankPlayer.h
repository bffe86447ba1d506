#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Sprite.h"

#include <string_view>

namespace engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine
class UITextField;

// The player's (or a friend's) marker on the rank strip: a tag, a picture and a glow that plays while the
// marker moves.
class UIRankPlayer final : public engine::Component {
public:
    engine::Handle<UITextField> rankTagTextfield;  // optional
    engine::Handle<engine::SpriteRenderer> icon;
    engine::Handle<engine::ParticleSystem> fx;  // optional

    /// An empty text or an invalid sprite leaves that part as it is.
    void Initialize(const engine::Sprite& sprite, std::string_view text);
    void StartFX();
    void StopFX();
    [[nodiscard]] bool FxPlaying() const { return fxPlaying; }

private:
    bool fxPlaying = false;
};
