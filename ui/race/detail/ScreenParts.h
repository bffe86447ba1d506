#pragma once

#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <string>

namespace engine {
class Object;
class World;
}  // namespace engine

// The building blocks every reward screen's builder uses: an empty UI-layer object placed in design pixels,
// a label style, and the placeholders the fireworks burst at.
namespace uirace::detail {

/// An empty object on the UI layer under `parent`, at `atPx` design pixels from it.
engine::Object& Group(engine::World& w, engine::Object& parent, const std::string& name, engine::Vector2 atPx);

/// A label style of that size on that sorting layer.
[[nodiscard]] UIWidgets::LabelStyle Text(int size, int layer, engine::Color color = UITheme::kText,
                                         bool outline = false, int order = 10);

/// The fireworks placeholders: a child `name` of `parent` holding `count` spots spread evenly over the
/// ellipse of `sizePx` around `centrePx` (each burst needs a spot of its own).
engine::Object& FireworksSpots(engine::World& w, engine::Object& parent, const std::string& name, int count,
                               engine::Vector2 centrePx, engine::Vector2 sizePx);

}  // namespace uirace::detail
