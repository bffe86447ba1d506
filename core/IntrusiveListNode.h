#pragma once

#include "engine/scene/Component.h"

namespace XOL::Core {
template <class T>
class IntrusiveList;
}  // namespace XOL::Core

// Base of components that link themselves into an XOL::Core::IntrusiveList<T> (T derives from
// IntrusiveListNode<T>). The links live in the node, so a node is in at most one list; it knows which one,
// leaves it when destroyed, and a copy of a node starts unlinked.
template <class T>
class IntrusiveListNode : public engine::Component {
public:
    ~IntrusiveListNode() override;

    [[nodiscard]] T* Previous() const { return static_cast<T*>(previous); }
    [[nodiscard]] T* Next() const { return static_cast<T*>(next); }

protected:
    IntrusiveListNode() = default;
    IntrusiveListNode(const IntrusiveListNode& other) : engine::Component(other) {}

private:
    friend class XOL::Core::IntrusiveList<T>;

    IntrusiveListNode* previous = nullptr;
    IntrusiveListNode* next = nullptr;
    XOL::Core::IntrusiveList<T>* list = nullptr;  // the list this node is linked in, or null
};

#include "core/IntrusiveList.h"

template <class T>
IntrusiveListNode<T>::~IntrusiveListNode() {
    if (list != nullptr) {
        list->Unlink(*this);  // neighbours and the list must not keep pointing at a destroyed node
    }
}
