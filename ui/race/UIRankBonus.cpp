/*
 * Fills one bonus marker with its level, quantity and picture; the two texts are written even when
 * there is no bonus manager.
 */
#include "ui/race/UIRankBonus.h"

#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "data/KorvaneConsumableBonusManager.h"

#include "engine/render/SpriteRenderer.h"

#include <string>

void UIRankBonus::Initialize(const gamedata::ConsumableBonus& bonus) {
    uirace::detail::SetText(levelTextfield.Get(), std::to_string(bonus.level));
    uirace::detail::SetText(numTextfield.Get(), std::to_string(bonus.quantity));
    const KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance();
    engine::SpriteRenderer* picture = itemSprite.Get();
    if (picture != nullptr && bonuses != nullptr) {
        // A kind without a valid sprite leaves the picture the marker already has, instead of
        // blanking it.
        if (const engine::Sprite sprite = bonuses->GetConsumableSprite(bonus.type); sprite.IsValid()) {
            picture->SetSprite(sprite);
        }
    }
}
