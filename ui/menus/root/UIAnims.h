#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

// The target of an animation event that hides the animated object once its clip has played out.
class UIAnims final : public engine::Component {
public:
    UIAnims() = default;
    UIAnims(const UIAnims& other) = default;

    void OnDeactivateMe();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnDeactivateMe", &UIAnims::OnDeactivateMe>>{};
};
