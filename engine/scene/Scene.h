#pragma once

#include <memory>
#include <string>
#include <vector>

// A loaded scene: a name and its ordered root objects, which it owns. The world keeps two scenes of its
// own besides the loaded ones: the scene of objects kept across loads, and a dormant scene that holds
// registered templates (whose components never wake).
namespace engine {

class Object;

namespace detail {
class SceneGraph;
}  // namespace detail

class Scene {
public:
    explicit Scene(std::string sceneName, bool isDormant = false) : name(std::move(sceneName)), dormant(isDormant) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] std::size_t RootCount() const { return roots.size(); }
    [[nodiscard]] Object& Root(std::size_t index) const { return *roots[index]; }
    [[nodiscard]] bool IsDormant() const { return dormant; }

private:
    friend class Object;
    friend class detail::SceneGraph;

    std::string name;
    std::vector<std::unique_ptr<Object>> roots;
    bool dormant;
};

}  // namespace engine
