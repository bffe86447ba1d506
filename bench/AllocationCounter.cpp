#include "bench/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

std::atomic<std::uint64_t> gCalls{0};
std::atomic<std::uint64_t> gBytes{0};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

namespace bench {
bool AllocationsCounted() { return false; }
}  // namespace bench

#else

namespace {

void Count(std::size_t bytes) {
    gCalls.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(bytes, std::memory_order_relaxed);
}

}  // namespace

// glibc's own allocator entry points; defining the public names in the program routes every caller (the
// C++ runtime's operator new included) through these counting forwards.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Count(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
    Count(size);
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    Count(size);
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
}

namespace bench {
bool AllocationsCounted() { return true; }
}  // namespace bench

#endif

namespace bench {

AllocationTotals Allocations() {
    return {gCalls.load(std::memory_order_relaxed), gBytes.load(std::memory_order_relaxed)};
}

void AllocationScope::Report(benchmark::State& state) const {
    const double iterations = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    if (!AllocationsCounted()) {
        state.counters["allocs/iter"] = -1;
        state.counters["bytes/iter"] = -1;
        return;
    }
    const AllocationTotals now = Allocations();
    state.counters["allocs/iter"] = static_cast<double>(now.calls - start.calls) / iterations;
    state.counters["bytes/iter"] = static_cast<double>(now.bytes - start.bytes) / iterations;
}

}  // namespace bench
