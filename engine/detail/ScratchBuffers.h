#pragma once

#include <cstddef>
#include <deque>
#include <vector>

// Reusable vectors for work that snapshots a list before calling out (activation, messages), where the
// callee may start the same work again. Each nesting depth keeps its own vector, so a steady loop stops
// allocating once the deepest nesting it reaches has been seen. Single-threaded, like the frame loop.
namespace engine::detail {

template <class T>
class ScratchBuffers {
public:
    // The vector of one nesting depth, empty, for as long as the lease lives.
    class Lease {
    public:
        explicit Lease(ScratchBuffers& owner) : owner(owner) {
            if (owner.depth == owner.buffers.size()) {
                owner.buffers.emplace_back();  // a deque: the vectors of outer depths stay where they are
            }
            items = &owner.buffers[owner.depth++];
            items->clear();
        }
        ~Lease() {
            items->clear();
            --owner.depth;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() const { return *items; }
        std::vector<T>* operator->() const { return items; }

    private:
        ScratchBuffers& owner;
        std::vector<T>* items;
    };

private:
    std::deque<std::vector<T>> buffers;
    std::size_t depth = 0;
};

}  // namespace engine::detail
