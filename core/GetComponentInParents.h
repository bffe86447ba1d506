#pragma once

#include "engine/scene/Object.h"

// The component of type T on the object, else on its parent, and so on up to the root; null when no
// ancestor has one. Inactive objects are searched as well.
namespace XOL::Core {

template <class T>
[[nodiscard]] T* GetComponentInParents(const engine::Object& object) {
    for (const engine::Object* o = &object; o != nullptr; o = o->Parent()) {
        if (T* found = o->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace XOL::Core
