#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

#include <string>

// The generic message popup ("MsgPopup") with one "ok" button. Its text field and button come with the
// menus; until then the text goes nowhere. The configuration loader, below the screens, sets the text by
// message after opening the popup.
class UIMsgPopup final : public engine::Component {
public:
    void SetPopupText(const std::string& /*text*/) {}
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"SetPopupText", &UIMsgPopup::SetPopupText>>{};
};
