#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Object;
class World;
}  // namespace engine

// The race's level root as the framework below the race sees it: the race's LevelRoot derives from this
// component, and the framework's scene services (the managers root, the time manager, the sound switches)
// and the progression find it by type, the way the time manager finds the back-key router. Nothing is
// registered, so a destroyed or inactive root is simply not found.
class LevelRootBase : public engine::Component {
public:
    /// The object of the first active level root in the world's loaded scenes, or null.
    [[nodiscard]] static engine::Object* Find(engine::World& world);
    /// The same in the current world; null without one.
    [[nodiscard]] static engine::Object* Find();

protected:
    LevelRootBase() = default;
    LevelRootBase(const LevelRootBase& other) = default;
};
