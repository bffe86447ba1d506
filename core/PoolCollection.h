#pragma once

#include "core/IPoolCollectionObject.h"
#include "core/Pool.h"

#include "engine/platform/Log.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One XOL::Pool::Pool<T> per registered template, addressed by a small integer id or by the template
// object's name (T: a component class that is also an IPoolCollectionObject<T>; PooledComponent<T> gives it).
// Ids released by Unregister are reused, the newest first. A value type: copies share the same collection;
// it is null until Initialize. The screens pool their flyers with it.
namespace XOL::Pool {

template <class T>
class PoolCollection {
public:
    using List = XOL::Core::IntrusiveList<T>;

    // Walks the handed-out instances of every pool, pool by pool in id order. The collection must not change
    // while it walks.
    class Enumerator {
    public:
        /// Advances to the next instance; false once every pool was walked.
        bool MoveNext();
        [[nodiscard]] T* Current() const { return node; }

    private:
        friend class PoolCollection;
        std::int32_t id = -1;
        std::shared_ptr<const std::vector<::XOL::Pool::Pool<T>>> pools;
        T* node = nullptr;
    };

    /// A null collection.
    PoolCollection() = default;

    /// Makes the name map, a pool array of 16 slots and the list of released ids.
    void Initialize();
    [[nodiscard]] bool IsNull() const { return state == nullptr; }

    // Registration; each returns the template's id, or -1 (logged) for a null collection or a name that is
    // registered already. The forms without a size make no instances yet.
    /// The template is only copied.
    std::int32_t RegisterTemplate(T& original, std::int32_t poolSize);
    std::int32_t RegisterTemplate(T& original) { return RegisterTemplate(original, 0); }
    /// The live instance is the template and the first instance.
    std::int32_t RegisterInstance(T& instance, std::int32_t poolSize);
    std::int32_t RegisterInstance(T& instance) { return RegisterInstance(instance, 0); }
    /// Destroys that id's pool (its free instances with it) and frees the id and the name.
    void Unregister(std::int32_t id);

    // Look-ups.
    /// -1 for a name never registered (or unregistered since).
    [[nodiscard]] std::int32_t GetOriginalID(std::string_view name) const;
    [[nodiscard]] std::int32_t GetOriginalID(const T& instance) const { return instance.OriginalID(); }
    /// A pool's handed-out or free instances; null for an id beyond the array or a slot without a pool.
    [[nodiscard]] List* GetActiveList(std::int32_t id) const;
    [[nodiscard]] List* GetActiveList(std::string_view name) const { return GetActiveList(GetOriginalID(name)); }
    [[nodiscard]] List* GetActiveList(const T& instance) const { return GetActiveList(instance.OriginalID()); }
    [[nodiscard]] List* GetInactiveList(std::int32_t id) const;
    [[nodiscard]] List* GetInactiveList(std::string_view name) const { return GetInactiveList(GetOriginalID(name)); }
    [[nodiscard]] List* GetInactiveList(const T& instance) const { return GetInactiveList(instance.OriginalID()); }

    // Use.
    /// An instance of that template from its pool (see Pool::Get), marked as handed out by this collection;
    /// null for an unknown id or name or a slot without a template.
    T* Instantiate(std::int32_t id);
    T* Instantiate(std::string_view name) { return Instantiate(GetOriginalID(name)); }
    T* Instantiate(const T& instance) { return Instantiate(instance.OriginalID()); }
    /// Gives the instance back to its own pool; false when it has none.
    bool Free(T& instance);
    /// Passes the destroyed instance on to its pool.
    void OnDestroyed(T& instance);

    [[nodiscard]] Enumerator GetEnumerator() const;

    bool operator==(const PoolCollection& other) const { return state == other.state; }

private:
    struct State {
        std::uint32_t nextOriginalID = 0;
        std::map<std::string, std::int32_t, std::less<>> idsByName;
        // Shared with enumerators, which keep the array they walk alive.
        std::shared_ptr<std::vector<::XOL::Pool::Pool<T>>> poolsByID;
        std::vector<std::int32_t> freeIDs;
    };

    std::int32_t Register(T& original, bool isTemplate, std::int32_t poolSize);
    std::int32_t NextID();
    [[nodiscard]] const ::XOL::Pool::Pool<T>* PoolAt(std::int32_t id) const;

    std::shared_ptr<State> state;
};

template <class T>
void PoolCollection<T>::Initialize() {
    state = std::make_shared<State>();
    state->poolsByID = std::make_shared<std::vector<::XOL::Pool::Pool<T>>>(16);
}

template <class T>
std::int32_t PoolCollection<T>::RegisterTemplate(T& original, std::int32_t poolSize) {
    return Register(original, true, poolSize);
}

template <class T>
std::int32_t PoolCollection<T>::RegisterInstance(T& instance, std::int32_t poolSize) {
    return Register(instance, false, poolSize);
}

template <class T>
std::int32_t PoolCollection<T>::Register(T& original, bool isTemplate, std::int32_t poolSize) {
    if (state == nullptr) {
        engine::Log::Error("PoolCollection", "registered before Initialize; \"" + original.GetObject().Name() +
                                                 "\" has no pool");
        return -1;
    }
    const std::string& name = original.GetObject().Name();
    if (state->idsByName.contains(name)) {
        // A second template of one name could never be reached by name; the first one stays.
        engine::Log::Error("PoolCollection", "a template named \"" + name + "\" is registered already");
        return -1;
    }
    const std::int32_t id = NextID();
    original.SetOriginalID(id);
    state->idsByName.emplace(name, id);
    (*state->poolsByID)[static_cast<std::size_t>(id)] = ::XOL::Pool::Pool<T>(&original, isTemplate, poolSize);
    return id;
}

template <class T>
std::int32_t PoolCollection<T>::NextID() {
    std::int32_t id = 0;
    if (!state->freeIDs.empty()) {
        id = state->freeIDs.back();
        state->freeIDs.pop_back();
    } else {
        id = static_cast<std::int32_t>(state->nextOriginalID++);
    }
    auto& pools = *state->poolsByID;
    if (static_cast<std::size_t>(id) >= pools.size()) {
        pools.resize(std::max(pools.size() * 2, static_cast<std::size_t>(id) + 1));
    }
    return id;
}

template <class T>
void PoolCollection<T>::Unregister(std::int32_t id) {
    const ::XOL::Pool::Pool<T>* pool = PoolAt(id);
    if (pool == nullptr || pool->IsNull()) {
        return;
    }
    ::XOL::Pool::Pool<T> doomed = *pool;
    doomed.Destroy();
    state->freeIDs.push_back(id);
    // By id rather than by the template's name: the template object may have been renamed.
    std::erase_if(state->idsByName, [id](const auto& entry) { return entry.second == id; });
}

template <class T>
std::int32_t PoolCollection<T>::GetOriginalID(std::string_view name) const {
    if (state == nullptr) {
        return -1;
    }
    const auto it = state->idsByName.find(name);
    return it != state->idsByName.end() ? it->second : -1;
}

template <class T>
const ::XOL::Pool::Pool<T>* PoolCollection<T>::PoolAt(std::int32_t id) const {
    if (state == nullptr || id < 0 || static_cast<std::size_t>(id) >= state->poolsByID->size()) {
        return nullptr;
    }
    return &(*state->poolsByID)[static_cast<std::size_t>(id)];
}

template <class T>
typename PoolCollection<T>::List* PoolCollection<T>::GetActiveList(std::int32_t id) const {
    const ::XOL::Pool::Pool<T>* pool = PoolAt(id);
    return pool != nullptr ? pool->UsedList() : nullptr;
}

template <class T>
typename PoolCollection<T>::List* PoolCollection<T>::GetInactiveList(std::int32_t id) const {
    const ::XOL::Pool::Pool<T>* pool = PoolAt(id);
    return pool != nullptr ? pool->FreeList() : nullptr;
}

template <class T>
T* PoolCollection<T>::Instantiate(std::int32_t id) {
    const ::XOL::Pool::Pool<T>* slot = PoolAt(id);
    if (slot == nullptr || slot->IsNull()) {
        return nullptr;
    }
    ::XOL::Pool::Pool<T> pool = *slot;  // the array may grow while the instance wakes
    T* instance = pool.Get();
    if (instance != nullptr) {
        instance->SetOriginalID(id);
        instance->SetPoolCollection(*this);
    }
    return instance;
}

template <class T>
bool PoolCollection<T>::Free(T& instance) {
    ::XOL::Pool::Pool<T> pool = instance.Pool();
    if (pool == ::XOL::Pool::Pool<T>()) {
        return false;
    }
    pool.Free(instance);
    return true;
}

template <class T>
void PoolCollection<T>::OnDestroyed(T& instance) {
    instance.Pool().OnDestroyed(instance);
}

template <class T>
typename PoolCollection<T>::Enumerator PoolCollection<T>::GetEnumerator() const {
    Enumerator e;
    if (state != nullptr) {
        e.pools = state->poolsByID;
    }
    return e;
}

template <class T>
bool PoolCollection<T>::Enumerator::MoveNext() {
    if (pools == nullptr) {
        return false;
    }
    if (node != nullptr) {
        node = node->Next();
    }
    while (node == nullptr) {
        ++id;
        if (static_cast<std::size_t>(id) >= pools->size()) {
            id = static_cast<std::int32_t>(pools->size());
            return false;
        }
        List* used = (*pools)[static_cast<std::size_t>(id)].UsedList();
        node = used != nullptr ? used->Head() : nullptr;
    }
    return true;
}

}  // namespace XOL::Pool
