#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"

// Base of the game's singleton managers: a scene component of class T (the concrete manager, which derives
// from Manager<T>) that stores itself as T's one instance when it wakes and is reached anywhere through Get.
// The slot is weak, so a manager destroyed without its hooks (the world going away) reads as none.
template <class T>
class Manager : public engine::Component {
public:
    /// The stored instance; while none is stored (before the manager wakes, or after any copy of it was
    /// destroyed) the first active T in the loaded scenes, searched for on every call and not stored.
    [[nodiscard]] static T* Get();

protected:
    Manager() = default;
    Manager(const Manager& other) = default;

    /// A later manager of the same class replaces the earlier one. Subclasses that override it call it.
    void Awake() override { instance = GetHandle(); }
    /// Clears the slot even when it holds another copy. Subclasses that override it call it.
    void OnDestroy() override { instance.Reset(); }

private:
    static inline engine::Handle<engine::Component> instance;
};

template <class T>
T* Manager<T>::Get() {
    if (engine::Component* stored = instance.Get()) {
        return static_cast<T*>(stored);
    }
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->FindObjectOfType<T>() : nullptr;
}
