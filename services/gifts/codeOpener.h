#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

// Opens the gift-code canvas on the message "Open", which the options popup's info button sends to the
// object named "codeOpener".
class codeOpener final : public engine::Component {
public:
    engine::Handle<engine::Object> codeCanvas;  // the gift-code canvas, set by the scene

    // Messages.
    void Open();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Open", &codeOpener::Open>>{};
};
