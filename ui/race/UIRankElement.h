#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string_view>

namespace engine {
class Object;
}
class UITextField;

// One level segment of the rank strip: the level's number and the diamonds that reaching it gives.
class UIRankElement final : public engine::Component {
public:
    engine::Handle<UITextField> diamondTextfield;
    engine::Handle<UITextField> levelTextfield;
    engine::Handle<engine::Object> diamondIcon;

    /// The level's text; a level that carries a marker shows neither its number nor its diamonds.
    void Initialize(std::string_view text, bool hasMarker);
};
