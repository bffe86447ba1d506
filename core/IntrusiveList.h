#pragma once

#include "core/IntrusiveListNode.h"

#include "engine/platform/Log.h"

#include <cstdint>

// A doubly linked list whose nodes are the components themselves (T derives from IntrusiveListNode<T>), so
// adding and removing never allocate. Plain object; it links nodes, it does not own them. A node belongs to
// one list at a time: adding a linked node or removing another list's node is refused, since either would
// corrupt both lists. Destroying the list unlinks its nodes.
namespace XOL::Core {

template <class T>
class IntrusiveList {
public:
    using Node = IntrusiveListNode<T>;

    IntrusiveList() = default;
    ~IntrusiveList();
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    [[nodiscard]] T* Head() const { return static_cast<T*>(head); }
    [[nodiscard]] T* Tail() const { return static_cast<T*>(tail); }
    [[nodiscard]] std::int32_t Size() const { return size; }

    /// Appends at the tail; false (and logged) for a node that is already in a list.
    bool Add(T& node);
    /// Unlinks the node; false for a node that is not in this list.
    bool Remove(T& node);

private:
    friend Node;

    void Unlink(Node& node);

    Node* head = nullptr;
    Node* tail = nullptr;
    std::int32_t size = 0;
};

template <class T>
IntrusiveList<T>::~IntrusiveList() {
    for (Node* n = head; n != nullptr;) {
        Node* following = n->next;
        n->previous = nullptr;
        n->next = nullptr;
        n->list = nullptr;
        n = following;
    }
}

template <class T>
bool IntrusiveList<T>::Add(T& node) {
    Node& n = node;
    if (n.list != nullptr) {
        engine::Log::Warning("IntrusiveList", "node is already in a list; not added");
        return false;
    }
    n.previous = tail;
    n.next = nullptr;
    if (tail != nullptr) {
        tail->next = &n;
    } else {
        head = &n;
    }
    tail = &n;
    n.list = this;
    ++size;
    return true;
}

template <class T>
bool IntrusiveList<T>::Remove(T& node) {
    Node& n = node;
    if (n.list != this) {
        return false;
    }
    Unlink(n);
    return true;
}

template <class T>
void IntrusiveList<T>::Unlink(Node& node) {
    if (node.previous != nullptr) {
        node.previous->next = node.next;
    } else {
        head = node.next;
    }
    if (node.next != nullptr) {
        node.next->previous = node.previous;
    } else {
        tail = node.previous;
    }
    node.previous = nullptr;
    node.next = nullptr;
    node.list = nullptr;
    --size;
}

}  // namespace XOL::Core
