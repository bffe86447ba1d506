#pragma once

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class SpriteRenderer;
}
class UITextField;

// A marker on the rank strip for the consumable bonus given at a level: its picture, level and quantity.
class UIRankBonus final : public engine::Component {
public:
    engine::Handle<engine::SpriteRenderer> itemSprite;
    engine::Handle<UITextField> levelTextfield;
    engine::Handle<UITextField> numTextfield;

    void Initialize(const gamedata::ConsumableBonus& bonus);
};
