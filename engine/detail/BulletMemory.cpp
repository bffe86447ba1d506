#include "engine/detail/BulletMemory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/detail/Poison.h"

namespace engine::detail {
namespace {

constexpr std::size_t kSmallestShift = 5;  // 32-byte blocks
constexpr std::size_t kLargestShift = 18;  // 256 KiB blocks; larger ones come from the heap each time
constexpr std::size_t kClassCount = kLargestShift - kSmallestShift + 1;
constexpr std::uint32_t kLarge = 0xFFFFFFFFu;
constexpr std::uint32_t kMagic = 0x4B42ACEDu;
constexpr std::size_t kMinAlignment = 16;
constexpr std::size_t kMaxAlignment = 4096;

// Just before every pointer handed out: where its block starts and which class it came from.
struct alignas(16) Header {
    void* block;
    std::uint32_t sizeClass;
    std::uint32_t magic;
};
static_assert(sizeof(Header) == kMinAlignment);

// A free block's first bytes link it to the next free block of its class.
struct FreeBlock {
    FreeBlock* next;
};

struct State {
    std::mutex lock;
    std::array<FreeBlock*, kClassCount> free{};
    std::array<std::uint64_t, kClassCount> inUse{};
    std::array<std::uint64_t, kClassCount> peak{};
    std::array<std::uint64_t, kClassCount> held{};  // in use or kept free
    BulletMemory::Counts counts;
};

State& Shared() {
    static State* state = new State();  // never destroyed: Bullet objects of statics may free after exit
    return *state;
}


std::atomic<bool> gInstalled{false};

std::size_t ClassFor(std::size_t bytes) {
    std::size_t shift = kSmallestShift;
    while ((std::size_t{1} << shift) < bytes) {
        ++shift;
    }
    return shift - kSmallestShift;
}

void* AlignUp(void* p, std::size_t alignment) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<void*>((address + alignment - 1) & ~(std::uintptr_t{alignment} - 1));
}

}  // namespace

void BulletMemory::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        (void)Shared();
        btAlignedAllocSetCustom(&BulletMemory::AllocateUnaligned, &BulletMemory::Free);
        btAlignedAllocSetCustomAligned(&BulletMemory::Allocate, &BulletMemory::Free);
        gInstalled.store(true);
    });
}

bool BulletMemory::Installed() { return gInstalled.load(); }

void BulletMemory::Reserve(std::size_t blockBytes, std::size_t blocks) {
    if (blockBytes > (std::size_t{1} << kLargestShift)) {
        return;  // large blocks are never kept
    }
    const std::size_t c = ClassFor(blockBytes);
    const std::size_t bytes = std::size_t{1} << (c + kSmallestShift);
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    while (s.held[c] < blocks) {
        auto* f = static_cast<FreeBlock*>(std::malloc(bytes));
        if (f == nullptr) {
            return;
        }
        f->next = s.free[c];
        s.free[c] = f;
        ++s.held[c];
        KORVANE_POISON(reinterpret_cast<char*>(f) + sizeof(FreeBlock), bytes - sizeof(FreeBlock));
    }
}

std::uint64_t BulletMemory::PeakInUse(std::size_t blockBytes) {
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    return blockBytes > (std::size_t{1} << kLargestShift) ? 0 : s.peak[ClassFor(blockBytes)];
}

std::uint64_t BulletMemory::Held(std::size_t blockBytes) {
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    return blockBytes > (std::size_t{1} << kLargestShift) ? 0 : s.held[ClassFor(blockBytes)];
}

BulletMemory::Counts BulletMemory::GetCounts() {
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.counts;
}

void* BulletMemory::AllocateUnaligned(std::size_t size) { return Allocate(size, static_cast<int>(kMinAlignment)); }

void* BulletMemory::Allocate(std::size_t size, int requested) {
    std::size_t alignment = requested > 0 ? static_cast<std::size_t>(requested) : kMinAlignment;
    if (alignment < kMinAlignment || (alignment & (alignment - 1)) != 0 || alignment > kMaxAlignment) {
        alignment = alignment > kMaxAlignment ? kMaxAlignment : kMinAlignment;
    }
    // Room for the header and for moving the start to the alignment asked for (the heap gives 16).
    const std::size_t needed = size + sizeof(Header) + (alignment - kMinAlignment);
    State& s = Shared();
    void* block = nullptr;
    std::uint32_t sizeClass = kLarge;
    if (needed <= (std::size_t{1} << kLargestShift)) {
        const std::size_t c = ClassFor(needed);
        sizeClass = static_cast<std::uint32_t>(c);
        const std::lock_guard<std::mutex> guard(s.lock);
        if (FreeBlock* f = s.free[c]) {
            KORVANE_UNPOISON(f, std::size_t{1} << (c + kSmallestShift));
            s.free[c] = f->next;
            block = f;
            ++s.counts.reused;
        } else {
            ++s.counts.fromSystem;
            ++s.held[c];
        }
        ++s.counts.live;
        s.peak[c] = std::max(s.peak[c], ++s.inUse[c]);
    } else {
        const std::lock_guard<std::mutex> guard(s.lock);
        ++s.counts.fromSystem;
        ++s.counts.live;
    }
    if (block == nullptr) {
        block = std::malloc(sizeClass == kLarge ? needed : (std::size_t{1} << (sizeClass + kSmallestShift)));
        if (block == nullptr) {
            const std::lock_guard<std::mutex> guard(s.lock);
            --s.counts.live;
            if (sizeClass != kLarge) {
                --s.held[sizeClass];
                --s.inUse[sizeClass];
            }
            return nullptr;
        }
    }
    void* user = AlignUp(static_cast<char*>(block) + sizeof(Header), alignment);
    Header* header = static_cast<Header*>(user) - 1;
    header->block = block;
    header->sizeClass = sizeClass;
    header->magic = kMagic;
    return user;
}

void BulletMemory::Free(void* user) {
    if (user == nullptr) {
        return;
    }
    Header* header = static_cast<Header*>(user) - 1;
    if (header->magic != kMagic) {
        std::abort();  // not one of ours: freeing it anywhere would corrupt the heap
    }
    header->magic = 0;
    void* block = header->block;
    const std::uint32_t sizeClass = header->sizeClass;
    State& s = Shared();
    if (sizeClass == kLarge) {
        {
            const std::lock_guard<std::mutex> guard(s.lock);
            --s.counts.live;
        }
        std::free(block);
        return;
    }
    const std::lock_guard<std::mutex> guard(s.lock);
    auto* f = static_cast<FreeBlock*>(block);
    f->next = s.free[sizeClass];
    s.free[sizeClass] = f;
    --s.counts.live;
    --s.inUse[sizeClass];
    // Kept for reuse; until then any touch of it is a use after free. The link stays readable, so the
    // leak checker still sees every kept block as reachable.
    KORVANE_POISON(reinterpret_cast<char*>(f) + sizeof(FreeBlock),
                   (std::size_t{1} << (sizeClass + kSmallestShift)) - sizeof(FreeBlock));
}

}  // namespace engine::detail
