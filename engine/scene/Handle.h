#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// Weak references to scene objects and components: an index into one slot table plus a generation.
// Destroying the target bumps the slot's generation, so every handle to it reads as empty from then on,
// and a reused slot never resolves to its new occupant.
namespace engine {

class Object;
class Component;

namespace detail {

class HandleTable {
public:
    /// What a slot holds, so a handle of one kind never reads the other.
    enum class Kind : std::uint8_t { Free = 0, Object = 1, Component = 2 };

    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
        Kind kind = Kind::Free;
    };

    static HandleTable& Instance();

    /// A fresh slot for the target; returns its index, the slot's generation is the handle's.
    std::uint32_t Acquire(void* target, Kind kind);
    /// A slot for a component not built yet (one of a template copy's): handles to it resolve to nothing until
    /// Fill gives it its target.
    std::uint32_t Reserve(Kind kind) { return Acquire(nullptr, kind); }
    void Fill(std::uint32_t index, void* target) { slots[index].target = target; }
    void Release(std::uint32_t index);
    [[nodiscard]] void* Resolve(std::uint32_t index, std::uint32_t generation, Kind kind) const {
        if (index >= slots.size()) {
            return nullptr;
        }
        const Slot& s = slots[index];
        return s.generation == generation && s.kind == kind ? s.target : nullptr;
    }
    [[nodiscard]] std::uint32_t GenerationOf(std::uint32_t index) const { return slots[index].generation; }

private:
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

// A template copy's map from the original hierarchy's objects and components to the copy's. While a copy
// clones one component, the map is active, and every handle copied (constructed or assigned from another
// handle) whose target lies in the original hierarchy takes the copy's matching target instead. The map is
// complete before the first component is cloned: the copy's objects exist and its components' slots are
// reserved. Handles that point outside the hierarchy keep their target; moves carry a handle as it is.
class HandleRemap {
public:
    struct Target {
        std::uint32_t originalGeneration = 0;
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
    };

    void Add(std::uint32_t originalIndex, std::uint32_t originalGeneration, std::uint32_t index,
             std::uint32_t generation) {
        map[originalIndex] = {originalGeneration, index, generation};
    }
    void Apply(std::uint32_t& index, std::uint32_t& generation) const {
        const auto it = map.find(index);
        if (it != map.end() && it->second.originalGeneration == generation) {
            index = it->second.index;
            generation = it->second.generation;
        }
    }
    [[nodiscard]] std::size_t Size() const { return map.size(); }

    /// The map of the component being cloned, or null.
    static const HandleRemap* active;

private:
    std::unordered_map<std::uint32_t, Target> map;
};

// The slot of a live target (defined with the object and component classes).
std::uint32_t SlotOf(const Object* target);
std::uint32_t SlotOf(const Component* target);

/// Logs a handle that resolved to a component of another type (checked in builds with assertions).
void ReportWrongHandleType(const std::type_info& expected, const Component& actual);

}  // namespace detail

// T may be incomplete where a handle is only declared or copied (fields of forward-declared types).
template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(const T* target);
    Handle(const Handle& o) : index(o.index), generation(o.generation) { Remap(); }
    Handle(Handle&& o) noexcept = default;
    Handle& operator=(const Handle& o) {
        index = o.index;
        generation = o.generation;
        Remap();
        return *this;
    }
    Handle& operator=(Handle&& o) noexcept = default;
    /// A handle to a derived component converts to a handle to its base.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& o) : index(o.RawIndex()), generation(o.RawGeneration()) {  // NOLINT: widening
        Remap();
    }

    /// The target, or null once it was destroyed (or for an empty handle). A handle never reads a target of
    /// the other kind (an object for a component, or the reverse); one that names a component of another type
    /// than T is caught where assertions are on (logged, null) and trusted otherwise, as only raw indexes
    /// (FromRaw) can make one.
    [[nodiscard]] T* Get() const {
        static_assert(std::is_base_of_v<Component, T> || std::is_same_v<Object, T>,
                      "handles refer to scene objects or components");
        if (generation == 0) {
            return nullptr;
        }
        if constexpr (std::is_same_v<Object, T>) {
            return static_cast<Object*>(
                detail::HandleTable::Instance().Resolve(index, generation, detail::HandleTable::Kind::Object));
        } else {
            auto* component = static_cast<Component*>(
                detail::HandleTable::Instance().Resolve(index, generation, detail::HandleTable::Kind::Component));
            if constexpr (std::is_same_v<Component, T>) {
                return component;
            } else {
#ifndef NDEBUG
                if (component != nullptr && dynamic_cast<T*>(component) == nullptr) {
                    detail::ReportWrongHandleType(typeid(T), *component);
                    return nullptr;
                }
#endif
                return static_cast<T*>(component);
            }
        }
    }
    [[nodiscard]] bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }
    T* operator->() const { return Get(); }
    void Reset() { index = 0; generation = 0; }

    bool operator==(const Handle& o) const { return index == o.index && generation == o.generation; }

    [[nodiscard]] std::uint32_t RawIndex() const { return index; }
    [[nodiscard]] std::uint32_t RawGeneration() const { return generation; }
    static Handle FromRaw(std::uint32_t index, std::uint32_t generation) {
        Handle h;
        h.index = index;
        h.generation = generation;
        return h;
    }

private:
    void Remap() {
        if (detail::HandleRemap::active != nullptr && generation != 0) {
            detail::HandleRemap::active->Apply(index, generation);
        }
    }

    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: empty
};

template <class T>
Handle<T>::Handle(const T* target) {
    if (target != nullptr) {
        index = detail::SlotOf(target);
        generation = detail::HandleTable::Instance().GenerationOf(index);
    }
}

}  // namespace engine
