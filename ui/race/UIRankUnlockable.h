#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Sprite.h"

#include <string_view>

namespace engine {
class Object;
class SpriteRenderer;
}  // namespace engine
class UITextField;

// A marker on the rank strip for what a level unlocks (a location, a car, a special vehicle): a vertical bar,
// the level, a star and the unlock's picture; near the strip's centre its fireworks run.
class UIRankUnlockable final : public engine::Component {
public:
    static constexpr float kFireworksDistance = 3.4f;  // strip units from the centre

    engine::Handle<engine::Object> verticalBar;
    engine::Handle<UITextField> levelTextfield;
    engine::Handle<engine::Object> star;
    engine::Handle<engine::SpriteRenderer> icon;
    engine::Handle<engine::Object> fireworksGo;  // optional
    engine::Handle<engine::Object> scrollerGo;   // the rank strip's object, set when the marker is made

    void Initialize(std::string_view text, const engine::Sprite& sprite);
    void Update() override;
};
