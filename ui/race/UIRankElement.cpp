/*
 * Shows a level's number, looks up its diamonds from that same text, and hides the number and the
 * diamond icon where a marker stands on the level.
 */
#include "ui/race/UIRankElement.h"

#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "data/KorvaneConsumableBonusManager.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <charconv>
#include <string>

void UIRankElement::Initialize(std::string_view text, bool hasMarker) {
    UITextField* level = levelTextfield.Get();
    uirace::detail::SetText(level, text);
    std::int32_t number = 0;
    // Text that does not start with a number leaves the 0 set above; "12" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), number);
    const KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance();
    uirace::detail::SetText(diamondTextfield.Get(), std::to_string(bonuses != nullptr ? bonuses->GetDiamondsForLevelUp(number) : 0));
    if (level != nullptr && level->GetTransform().Parent() != nullptr) {
        // Switching off the text's parent takes along whatever else hangs beneath it.
        level->GetTransform().Parent()->GetObject().SetActive(!hasMarker);
    }
    if (engine::Object* icon = diamondIcon.Get()) {
        icon->SetActive(!hasMarker);
    }
}
