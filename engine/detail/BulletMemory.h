#pragma once

#include <cstddef>
#include <cstdint>

// Where Bullet takes its memory from: blocks in power-of-two size classes that are kept when freed and
// handed out again, so the pair caches, collision algorithms, broadphase nodes, bodies and shapes that come
// and go while cars appear, touch and leave the road reuse the same blocks instead of asking the heap each
// time. Blocks larger than the biggest class go to the heap directly. Freed blocks are never given back to
// the system (the road's own peak is what stays). Installed once per process, before the first Bullet
// object exists, and never removed (a block must be freed by the allocator that made it).
// Private to the engine; the physics scene installs it.
namespace engine::detail {

class BulletMemory {
public:
    struct Counts {
        std::uint64_t fromSystem = 0;  // blocks taken from the heap (a class that had none free, or a large one)
        std::uint64_t reused = 0;      // blocks handed out again from a class's free list
        std::uint64_t live = 0;        // handed out and not yet freed
    };

    /// Makes Bullet allocate through this (first call only; later calls do nothing).
    static void Install();
    /// Makes the class of blocks of `blockBytes` (a power of two from 32 to 256 KiB; others take the class
    /// that holds them) hold at least `blocks` blocks, in use or kept: the shortfall is taken from the heap
    /// now, so that much use later takes nothing from it. A scene reserves its road's peak when it is made.
    static void Reserve(std::size_t blockBytes, std::size_t blocks);
    /// Blocks of that class in use at once at most, and held (in use or kept) now.
    [[nodiscard]] static std::uint64_t PeakInUse(std::size_t blockBytes);
    [[nodiscard]] static std::uint64_t Held(std::size_t blockBytes);
    [[nodiscard]] static bool Installed();
    [[nodiscard]] static Counts GetCounts();

    // The allocator itself (what Bullet is given). `alignment` is a power of two; any value up to 4096 is
    // honoured, 16 at least.
    static void* Allocate(std::size_t size, int alignment);
    static void* AllocateUnaligned(std::size_t size);
    static void Free(void* block);
};

}  // namespace engine::detail
