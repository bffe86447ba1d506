#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Handle.h"

namespace engine {
class Object;
class Scene;
class SceneLoad;
class World;
}  // namespace engine

// Scenes and templates by name: their builders, the loads asked for this frame (completed at its end, in the
// order asked) and the templates already built into the dormant scene. Owned by the world.
namespace engine::detail {

class SceneLoader {
public:
    using SceneBuilder = std::function<void(World&, Scene&)>;
    using TemplateBuilder = std::function<void(World&, Object& root)>;

    explicit SceneLoader(World& world);
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void RegisterScene(std::string name, SceneBuilder builder);
    [[nodiscard]] bool HasScene(std::string_view name) const;
    std::shared_ptr<SceneLoad> Load(std::string name, bool additive);
    /// Builds the scenes asked for, wakes their objects and tells every component which scene loaded.
    void CompletePending();

    /// Registering again forgets the template built from the earlier builder.
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    /// The template's root in the dormant scene, built on first use; null (logged) for an unknown name.
    [[nodiscard]] Object* Template(std::string_view name);

private:
    World& world;
    std::unordered_map<std::string, SceneBuilder> sceneBuilders;
    std::unordered_map<std::string, TemplateBuilder> templateBuilders;
    std::unordered_map<std::string, Handle<Object>> templates;
    std::vector<std::shared_ptr<SceneLoad>> pending;
};

}  // namespace engine::detail
