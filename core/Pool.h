#pragma once

#include "core/IPoolObject.h"
#include "core/IntrusiveList.h"
#include "core/IntrusiveListNode.h"
#include "core/Truncation.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

// The framework's generic pool of one template's copies (T: a component class that is an
// IntrusiveListNode<T> and an IPoolObject<T>; PooledComponent<T> gives all three). Free and handed-out
// instances sit in two intrusive lists, so taking and giving back never allocate; an empty pool grows
// geometrically (MinimumGrowth + GrowFactor x capacity). A value type: copies share the same pool, and a
// default-made one is null. Instances are copies of the template made with World::Instantiate; the pool
// holds the template weakly and destroys only free instances (when its capacity is lowered or it is
// destroyed); handed-out ones stay the caller's.
namespace XOL::Pool {

template <class T>
class Pool {
public:
    using List = XOL::Core::IntrusiveList<T>;

    /// A null pool.
    Pool() = default;
    /// isTemplate: the original is only copied; otherwise it is a live object and becomes the first instance.
    Pool(T* original, bool isTemplate);
    /// The same, then instances are made until Capacity reaches capacity.
    Pool(T* original, bool isTemplate, std::int32_t capacity);

    // Growth, common to every pool of T.
    [[nodiscard]] static std::int32_t MinimumGrowth() { return minimumGrowth; }
    /// Stored as at least 1 while GrowFactor is at most 1 (a pool must be able to grow), else at least 0.
    static void SetMinimumGrowth(std::int32_t value) {
        minimumGrowth = growFactor <= 1.0f ? std::max(value, 1) : std::max(value, 0);
    }
    [[nodiscard]] static float GrowFactor() { return growFactor; }
    /// Stored as at least 1.
    static void SetGrowFactor(float value) { growFactor = std::max(value, 1.0f); }

    // State.
    /// The template is none (never set, cleared by Destroy, or destroyed).
    [[nodiscard]] bool IsNull() const { return state == nullptr || !state->original.Alive(); }
    [[nodiscard]] T* Original() const { return state != nullptr ? state->original.Get() : nullptr; }
    /// Null for a null or destroyed pool.
    [[nodiscard]] List* FreeList() const { return state != nullptr ? state->freeList.get() : nullptr; }
    [[nodiscard]] List* UsedList() const { return state != nullptr ? state->usedList.get() : nullptr; }
    /// Free plus handed-out instances.
    [[nodiscard]] std::int32_t Capacity() const;
    /// Raising makes instances; lowering destroys free ones from the end of the free list, never used ones.
    void SetCapacity(std::int32_t capacity);

    // Use.
    /// The most recently freed instance (growing first when none is free), activated and marked used; null
    /// when the pool is null or cannot make an instance.
    T* Get();
    /// Gives an instance back: marked free, told, deactivated and moved to the free list.
    void Free(T& instance);
    /// Unlinks an instance that is being destroyed.
    void OnDestroyed(T& instance);
    /// Clears the template, destroys the free instances and drops both lists.
    void Destroy();

    bool operator==(const Pool& other) const { return state == other.state; }

private:
    struct State {
        engine::Handle<T> original;
        std::uint32_t nextInstanceID = 0;
        std::unique_ptr<List> freeList = std::make_unique<List>();
        std::unique_ptr<List> usedList = std::make_unique<List>();
    };

    void Grow();
    /// A copy of the template, adopted; null when there is no template or it has no T to copy.
    T* MakeInstance();
    void Adopt(T& instance);

    static inline std::int32_t minimumGrowth = 8;
    static inline float growFactor = 2.0f;

    std::shared_ptr<State> state;
};

template <class T>
Pool<T>::Pool(T* original, bool isTemplate) : state(std::make_shared<State>()) {
    state->original = engine::Handle<T>(original);
    if (original != nullptr && !isTemplate) {
        Adopt(*original);
    }
}

template <class T>
Pool<T>::Pool(T* original, bool isTemplate, std::int32_t capacity) : Pool(original, isTemplate) {
    SetCapacity(capacity);
}

template <class T>
std::int32_t Pool<T>::Capacity() const {
    if (state == nullptr || state->freeList == nullptr) {
        return 0;
    }
    return state->freeList->Size() + state->usedList->Size();
}

template <class T>
void Pool<T>::SetCapacity(std::int32_t capacity) {
    if (state == nullptr || state->freeList == nullptr) {
        return;
    }
    while (Capacity() < capacity) {
        if (MakeInstance() == nullptr) {
            return;
        }
    }
    std::int32_t surplus = std::min(state->freeList->Size(), Capacity() - capacity);
    for (; surplus > 0; --surplus) {
        T* last = state->freeList->Tail();
        state->freeList->Remove(*last);
        last->GetObject().GetWorld().Destroy(last->GetObject());
    }
}

template <class T>
T* Pool<T>::Get() {
    if (state == nullptr || state->freeList == nullptr) {
        return nullptr;
    }
    if (state->freeList->Size() == 0) {
        Grow();
    }
    T* instance = state->freeList->Tail();
    if (instance == nullptr) {
        return nullptr;
    }
    state->freeList->Remove(*instance);
    state->usedList->Add(*instance);
    instance->GetObject().SetActive(true);
    instance->OnRequested();
    instance->SetIsUsed(true);
    return instance;
}

template <class T>
void Pool<T>::Free(T& instance) {
    instance.SetIsUsed(false);
    instance.OnFreed();
    instance.GetObject().SetActive(false);
    // Only a handed-out instance moves; giving one back twice leaves the lists as they are.
    if (state != nullptr && state->usedList != nullptr && state->usedList->Remove(instance)) {
        state->freeList->Add(instance);
    }
}

template <class T>
void Pool<T>::OnDestroyed(T& instance) {
    if (state == nullptr || state->freeList == nullptr) {
        return;
    }
    (instance.IsUsed() ? *state->usedList : *state->freeList).Remove(instance);
}

template <class T>
void Pool<T>::Destroy() {
    if (state == nullptr || state->freeList == nullptr) {
        return;
    }
    state->original.Reset();
    SetCapacity(0);
    // Handed-out instances are unlinked (by the list's destructor) and stay their holders'.
    state->freeList.reset();
    state->usedList.reset();
}

template <class T>
void Pool<T>::Grow() {
    const std::int32_t capacity = Capacity();
    // Rounded to the nearest integer, halves to the even neighbour (the default rounding mode).
    const std::int32_t grown = XOL::Core::Truncation::ToInt32(std::nearbyint(growFactor * static_cast<float>(capacity)));
    // At least one more, so that a pool with no minimum growth and no instances can still hand one out.
    const std::int32_t target = std::max(minimumGrowth + grown, capacity + 1);
    while (Capacity() < target) {
        if (MakeInstance() == nullptr) {
            return;
        }
    }
}

template <class T>
T* Pool<T>::MakeInstance() {
    T* original = state->original.Get();
    if (original == nullptr) {
        return nullptr;
    }
    engine::Object& templateObject = original->GetObject();
    engine::Object& copy = templateObject.GetWorld().Instantiate(templateObject);
    T* instance = copy.GetComponent<T>();
    if (instance == nullptr) {
        engine::Log::Error("Pool", "the template \"" + templateObject.Name() + "\" cannot be copied with its pooled component");
        copy.GetWorld().DestroyImmediate(copy);
        return nullptr;
    }
    Adopt(*instance);
    return instance;
}

template <class T>
void Pool<T>::Adopt(T& instance) {
    state->freeList->Add(instance);
    instance.SetPool(*this);
    instance.SetInstanceID(state->nextInstanceID++);
    instance.SetIsUsed(false);
    instance.OnInstantiation();
    instance.GetObject().SetActive(false);
}

}  // namespace XOL::Pool
