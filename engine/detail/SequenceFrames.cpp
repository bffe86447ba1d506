#include "engine/detail/SequenceFrames.h"

#include <array>
#include <mutex>
#include <new>

#include "engine/detail/Poison.h"

namespace engine::detail {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

struct Kept {
    std::mutex mutex;  // sequences run on the main thread; the lock only keeps a stray thread safe
    std::array<FreeBlock*, SequenceFrames::kClasses> heads{};
    std::size_t count = 0;
};

// Never destroyed: a world torn down during static destruction still returns its frames here.
Kept& Pool() {
    static Kept* kept = new Kept;
    return *kept;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / SequenceFrames::kBlockSize; }

}  // namespace

void* SequenceFrames::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        return ::operator new(size);
    }
    const std::size_t bytes = (c + 1) * kBlockSize;
    Kept& kept = Pool();
    {
        const std::lock_guard lock(kept.mutex);
        if (FreeBlock* block = kept.heads[c]) {
            KORVANE_UNPOISON(block, bytes);
            kept.heads[c] = block->next;
            --kept.count;
            return block;
        }
    }
    return ::operator new(bytes);
}

void SequenceFrames::Release(void* frame, std::size_t size) noexcept {
    if (frame == nullptr) {
        return;
    }
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    Kept& kept = Pool();
    const std::lock_guard lock(kept.mutex);
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = kept.heads[c];
    kept.heads[c] = block;
    ++kept.count;
    // A frame used after its sequence ended is still caught; the link stays readable, so that the leak checker
    // sees the kept blocks as held.
    KORVANE_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), (c + 1) * kBlockSize - sizeof(FreeBlock));
}

std::size_t SequenceFrames::KeptBlocks() {
    Kept& kept = Pool();
    const std::lock_guard lock(kept.mutex);
    return kept.count;
}

}  // namespace engine::detail
