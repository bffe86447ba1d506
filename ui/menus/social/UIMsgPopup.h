#pragma once

#include "engine/Component.h"

#include <string_view>

// The generic message popup ("MsgPopup") with one "ok" button. Its text field and button come with the
// menus; until then the text goes nowhere.
class UIMsgPopup final : public engine::Component {
public:
    void SetPopupText(std::string_view /*text*/) {}
};
