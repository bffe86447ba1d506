#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/scene/Messages.h"

// What the engine knows of a component class: its name, its message table, how to copy it, its wake and
// update order, and which per-frame hooks it overrides (only those classes are stepped).
namespace engine {

class Component;

/// An execution order (T::kExecutionOrder) that puts a class after every other class in each of the frame's
/// update lists: its late update runs once every other object's late update of the frame has run (the screen
/// manager, which reads where everything ended up). Classes that share it keep their creation order.
inline constexpr int kExecutionOrderLast = 1 << 30;

struct ComponentType {
    std::string_view name;
    const MessageTable* messages = nullptr;
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;  // null: the class cannot be copied
    int wakeOrder = 0;       // lower wakes first within one scene build; from T::kWakeOrder
    int executionOrder = 0;  // lower updates first; from T::kExecutionOrder
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
};

namespace detail {

template <class T>
concept HasMessages = requires { T::kMessages; };
template <class T>
concept HasWakeOrder = requires { T::kWakeOrder; };
template <class T>
concept HasExecutionOrder = requires { T::kExecutionOrder; };

}  // namespace detail

template <class T>
const ComponentType& ComponentTypeOf();

}  // namespace engine
