#pragma once

#include <cstdint>
#include <type_traits>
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
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };

    static HandleTable& Instance();

    /// A fresh slot for the target; returns its index, the slot's generation is the handle's.
    std::uint32_t Acquire(void* target);
    void Release(std::uint32_t index);
    [[nodiscard]] void* Resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots.size()) {
            return nullptr;
        }
        const Slot& s = slots[index];
        return s.generation == generation ? s.target : nullptr;
    }
    [[nodiscard]] std::uint32_t GenerationOf(std::uint32_t index) const { return slots[index].generation; }

private:
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

// While a template copy runs, every handle that is copy-constructed reports its address here, so the
// copy can remap handles that point inside the copied hierarchy.
class HandleCopyRecorder {
public:
    struct Entry {
        std::uint32_t* index;
        std::uint32_t* generation;
    };
    static HandleCopyRecorder* active;
    std::vector<Entry> entries;
};

// The slot of a live target (defined with the object and component classes).
std::uint32_t SlotOf(const Object* target);
std::uint32_t SlotOf(const Component* target);

}  // namespace detail

// T may be incomplete where a handle is only declared or copied (fields of forward-declared types).
template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(const T* target);
    Handle(const Handle& o) : index(o.index), generation(o.generation) { Record(); }
    Handle& operator=(const Handle& o) = default;
    /// A handle to a derived component converts to a handle to its base.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& o) : index(o.RawIndex()), generation(o.RawGeneration()) {  // NOLINT: widening
        Record();
    }

    /// The target, or null once it was destroyed (or for an empty handle).
    [[nodiscard]] T* Get() const {
        static_assert(std::is_base_of_v<Component, T> || std::is_same_v<Object, T>,
                      "handles refer to scene objects or components");
        if (generation == 0) {
            return nullptr;
        }
        void* p = detail::HandleTable::Instance().Resolve(index, generation);
        if constexpr (std::is_same_v<Object, T>) {
            return static_cast<Object*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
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
    void Record() {
        if (detail::HandleCopyRecorder::active != nullptr && generation != 0) {
            detail::HandleCopyRecorder::active->entries.push_back({&index, &generation});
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
