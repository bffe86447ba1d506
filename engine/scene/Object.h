#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Transform.h"

// A scene object: name, tag, layer, active flag, transform, ordered children and ordered components.
// Its scene (through the root object) owns it; it owns its children and components. Create, copy and
// destroy objects through World.
namespace engine {

class Component;
class Scene;
class World;

namespace detail {
class HierarchyCopy;
class Lifecycle;
class SceneGraph;
}  // namespace detail

class Object final {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Identity.
    [[nodiscard]] const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    [[nodiscard]] const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    [[nodiscard]] bool CompareTag(std::string_view value) const { return tag == value; }
    [[nodiscard]] int Layer() const { return layer; }
    void SetLayer(int value) {
        if (layer != value) {
            layer = value;
            ++layerChanges;
        }
    }
    /// Grows with every layer change of any object, so caches keyed on layers can tell nothing moved.
    [[nodiscard]] static std::uint64_t LayerChangeCount() { return layerChanges; }
    [[nodiscard]] Handle<Object> GetHandle() const { return Handle<Object>(this); }
    [[nodiscard]] World& GetWorld() const { return *world; }
    [[nodiscard]] Scene& GetScene() const;
    [[nodiscard]] Transform& GetTransform() { return transform; }
    [[nodiscard]] const Transform& GetTransform() const { return transform; }
    /// True once a destroy of this object (or an ancestor) is pending or under way.
    [[nodiscard]] bool IsBeingDestroyed() const { return destroyPending; }

    // Active state.
    [[nodiscard]] bool ActiveSelf() const { return activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    // Hierarchy.
    [[nodiscard]] Object* Parent() const { return parent; }
    void SetParent(Object* newParent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t ChildCount() const { return children.size(); }
    [[nodiscard]] Object& Child(std::size_t index) const { return *children[index]; }
    /// Room for that many children in all, made now: objects attached later, up to that count, cost no
    /// allocation (a pooled car that effects are hung under, a level root the road's objects are placed in).
    void ReserveChildren(std::size_t count) { children.reserve(count); }
    [[nodiscard]] Object& Root();
    [[nodiscard]] std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    /// A descendant by relative path, inactive ones included.
    [[nodiscard]] Object* Find(std::string_view path) const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    /// The same list in the caller's buffer (emptied first), for callers in the frame that keep a buffer.
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    /// This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// The same list in the caller's buffer (emptied first): a caller that keeps its buffer between calls
    /// allocates nothing once it has grown.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// This object first, then each ancestor up to the root.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;
    [[nodiscard]] std::size_t ComponentCount() const { return components.size(); }
    [[nodiscard]] Component& ComponentAt(std::size_t index) const { return *components[index]; }

    // Messages by method name: every component of the object that answers the name is called.
    bool SendMessage(std::string_view method, SendOptions options = SendOptions::RequireReceiver);
    template <class A>
        requires(!std::is_same_v<std::decay_t<A>, SendOptions>)
    bool SendMessage(std::string_view method, const A& arg, SendOptions options = SendOptions::RequireReceiver);
    /// The object and all its descendants, depth first in child order.
    bool BroadcastMessage(std::string_view method, SendOptions options = SendOptions::RequireReceiver);
    template <class A>
        requires(!std::is_same_v<std::decay_t<A>, SendOptions>)
    bool BroadcastMessage(std::string_view method, const A& arg,
                          SendOptions options = SendOptions::RequireReceiver);
    /// Returns true when at least one method was called. Logs when nothing answered and one was required.
    bool Deliver(std::string_view method, const MessageArg& arg, SendOptions options, bool broadcast);

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class Scene;
    // The world's parts that own, copy and run objects.
    friend class detail::HierarchyCopy;
    friend class detail::Lifecycle;
    friend class detail::SceneGraph;
    friend std::uint32_t detail::SlotOf(const Object*);

    Object(World& world, std::string name);
    /// A template copy's component takes the slot reserved for it, so handles already remapped to it resolve.
    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type,
                      std::optional<std::uint32_t> reservedSlot = std::nullopt);
    void UpdateActiveInHierarchy(bool parentActive);
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const;

    World* world;
    Scene* scene = nullptr;  // meaningful on root objects; children ask their root
    Object* parent = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
    Transform transform;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    std::uint32_t slot = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyPending = false;
    bool dying = false;  // its destroy hooks are running
    bool kept = false;  // marked to survive scene loads

    static inline std::uint64_t layerChanges = 0;
};

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component class");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...), ComponentTypeOf<T>()));
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroying) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (const auto& c : components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroying) {
            out.push_back(t);
        }
    }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    AppendComponentsInChildren(out, includeInactive);
}

template <class T>
void Object::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) {
        return;
    }
    for (const auto& c : components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroying) {
            out.push_back(t);
        }
    }
    for (const auto& child : children) {
        child->AppendComponentsInChildren(out, includeInactive);
    }
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o != nullptr; o = o->parent) {
        if (T* found = o->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class A>
    requires(!std::is_same_v<std::decay_t<A>, SendOptions>)
bool Object::SendMessage(std::string_view method, const A& arg, SendOptions options) {
    const typename detail::NormalArg<A>::type value = arg;
    return Deliver(method, MessageArg::Of(value), options, false);
}

template <class A>
    requires(!std::is_same_v<std::decay_t<A>, SendOptions>)
bool Object::BroadcastMessage(std::string_view method, const A& arg, SendOptions options) {
    const typename detail::NormalArg<A>::type value = arg;
    return Deliver(method, MessageArg::Of(value), options, true);
}

}  // namespace engine
