#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// How the framework's scene services (the managers root, the time manager) find the race's level root
// without depending on the race: the level root registers a finder here. With none registered there is no
// level root.
class LevelRootLocator final {
public:
    using Finder = engine::Object* (*)(engine::World&);

    LevelRootLocator() = delete;

    /// Replaces the finder; null removes it.
    static void Register(Finder finder);
    /// The object of the first level root in the world's loaded scenes, or null.
    [[nodiscard]] static engine::Object* Find(engine::World& world);
};
