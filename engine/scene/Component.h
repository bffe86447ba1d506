#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

// The base of everything attached to a scene object. The object owns its components; others hold
// Handle<T>. Hooks run in the engine's frame order (see World.h); a disabled component gets no updates,
// and an object that is inactive in the hierarchy gives its components nothing at all.
namespace engine {

class Collider;
class Collision;
class Object;
class Transform;
class World;

namespace detail {
class HierarchyCopy;
class Lifecycle;
}  // namespace detail

class Component {
public:
    virtual ~Component();
    Component(Component&&) = delete;
    Component& operator=(const Component&) = delete;

    // Hooks, in the order a component meets them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    /// After every scene load completes, for every active component of every loaded scene.
    virtual void OnSceneLoaded(std::string_view /*sceneName*/) {}
    /// Physics reports, after the physics step, to every component of both objects (see engine/physics/Physics.h).
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Identity.
    [[nodiscard]] Object& GetObject() const { return *owner; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] const ComponentType& Type() const { return *type; }
    [[nodiscard]] Handle<Component> GetHandle() const { return Handle<Component>(this); }
    /// A handle of this component as a T; empty (and logged) when it is not one.
    template <class T>
    [[nodiscard]] Handle<T> HandleAs() const {
        const T* self = dynamic_cast<const T*>(this);
        if (self == nullptr) {
            detail::ReportWrongHandleType(typeid(T), *this);
        }
        return Handle<T>(self);
    }

    // Enabled state.
    [[nodiscard]] bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    [[nodiscard]] bool IsActiveAndEnabled() const;

    // Siblings.
    template <class T>
    [[nodiscard]] T* GetComponent() const;

    // Messages to this component's object.
    bool SendMessage(std::string_view method, SendOptions options = SendOptions::RequireReceiver) const;
    template <class A>
        requires(!std::is_same_v<std::decay_t<A>, SendOptions>)
    bool SendMessage(std::string_view method, const A& arg, SendOptions options = SendOptions::RequireReceiver) const;

    // Timed sequences owned by this component: they stop when its object is deactivated or destroyed.
    /// Runs the sequence at once up to its first wait. Refused (logged) while the object is inactive.
    SequenceHandle StartSequence(Sequence sequence, std::string_view name = {});
    void StopSequence(SequenceHandle handle);
    void StopSequence(std::string_view name);
    void StopAllSequences();

protected:
    Component() = default;
    /// Copies of a template: only the subclass's fields travel; identity and lifecycle start afresh.
    Component(const Component& other) : enabled(other.enabled) {}

private:
    friend class Object;
    friend class World;
    // The world's parts that copy and run components.
    friend class detail::HierarchyCopy;
    friend class detail::Lifecycle;
    friend std::uint32_t detail::SlotOf(const Component*);

    Object* owner = nullptr;
    const ComponentType* type = nullptr;
    std::uint32_t slot = 0;
    std::uint64_t sequenceNumber = 0;  // creation order, for stable update and wake order
    bool enabled = true;
    bool awoken = false;
    bool asleep = false;  // counted among the world's components that may still wake
    bool waitingInsert = false;  // in the world's list of components woken while a list was walked
    bool started = false;
    bool startQueued = false;  // in the world's list of components waiting for their start
    bool startParked = false;  // awoken but disabled or inactive: off that list until enabled and active
    bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool destroying = false;
};

template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = detail::TypeNameOf<T>();
        if constexpr (detail::HasMessages<T>) {
            t.messages = &decltype(T::kMessages)::Table();
        } else {
            t.messages = &MessageTable::Empty();
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            t.clone = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        if constexpr (detail::HasWakeOrder<T>) {
            t.wakeOrder = T::kWakeOrder;
        }
        if constexpr (detail::HasExecutionOrder<T>) {
            t.executionOrder = T::kExecutionOrder;
        }
        t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        return t;
    }();
    return type;
}

}  // namespace engine

#include "engine/scene/Object.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

template <class A>
    requires(!std::is_same_v<std::decay_t<A>, SendOptions>)
bool Component::SendMessage(std::string_view method, const A& arg, SendOptions options) const {
    return owner->SendMessage(method, arg, options);
}

}  // namespace engine
