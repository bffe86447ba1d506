#pragma once

#include <cstddef>

// The frames of timed sequences come from here: a sequence starts on a tap, a checkpoint or a spawned truck, so
// its frame is taken from blocks kept by size class instead of the heap, and a steady frame allocates nothing.
// Blocks are kept for the process (bounded by the most sequences alive at once); larger frames use the heap.
namespace engine::detail {

class SequenceFrames {
public:
    static constexpr std::size_t kBlockSize = 64;
    static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept

    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size) noexcept;
    /// Blocks waiting for reuse (for tests).
    static std::size_t KeptBlocks();
};

}  // namespace engine::detail
