#include "bench/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<std::uint64_t> gCalls{0};
std::atomic<std::uint64_t> gBytes{0};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

namespace bench {
bool AllocationsCounted() { return false; }
void StartTrace() {}
void StopTrace(long) {}
}  // namespace bench

#else

namespace {

// With KORVANE_BENCH_ALLOC_TRACE=<file>, each scope records the call stack of every allocation it sees and
// writes them, one block per distinct stack with its count, when it reports (to find where a frame's
// allocations come from). Storage is taken once, before tracing starts; the tracer's own allocations (the
// unwinder loads itself on first use) are not recorded.
constexpr int kTraceDepth = 28;
constexpr std::size_t kTraceCapacity = 1 << 16;

struct TraceEntry {
    int depth;
    void* frames[kTraceDepth];
};

TraceEntry* gTrace = nullptr;
std::atomic<std::size_t> gTraced{0};
std::atomic<bool> gTracing{false};
thread_local bool tInTracer = false;

void Record() {
    if (!gTracing.load(std::memory_order_relaxed) || tInTracer) {
        return;
    }
    tInTracer = true;
    const std::size_t i = gTraced.fetch_add(1, std::memory_order_relaxed);
    if (i < kTraceCapacity) {
        gTrace[i].depth = backtrace(gTrace[i].frames, kTraceDepth);
    }
    tInTracer = false;
}

void Count(std::size_t bytes) {
    gCalls.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(bytes, std::memory_order_relaxed);
    Record();
}

}  // namespace

// glibc's own allocator entry points; defining the public names in the program routes every caller (the
// C++ runtime's operator new included) through these counting forwards.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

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

void StartTrace() {
    if (std::getenv("KORVANE_BENCH_ALLOC_TRACE") == nullptr) {
        return;
    }
    if (gTrace == nullptr) {
        gTrace = static_cast<TraceEntry*>(__libc_malloc(sizeof(TraceEntry) * kTraceCapacity));
        void* warm[2];
        tInTracer = true;
        backtrace(warm, 2);  // the unwinder's own first-use allocations, outside the trace
        tInTracer = false;
    }
    gTraced.store(0);
    gTracing.store(true);
}

void StopTrace(long iterations) {
    if (!gTracing.exchange(false)) {
        return;
    }
    const int fd = ::open(std::getenv("KORVANE_BENCH_ALLOC_TRACE"), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        return;
    }
    const std::size_t n = std::min<std::size_t>(gTraced.load(), kTraceCapacity);
    char line[256];
    int len = std::snprintf(line, sizeof line, "=== %zu allocations traced over %ld iterations\n",
                            gTraced.load(), iterations);
    (void)!::write(fd, line, static_cast<std::size_t>(len));
    // Distinct stacks with their counts (quadratic, but only over what one bench saw).
    auto* counts = static_cast<std::size_t*>(__libc_calloc(n + 1, sizeof(std::size_t)));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            if (gTrace[j].depth == gTrace[i].depth &&
                std::memcmp(gTrace[j].frames, gTrace[i].frames, sizeof(void*) * gTrace[i].depth) == 0) {
                ++counts[j];
                break;
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (counts[i] == 0) {
            continue;
        }
        len = std::snprintf(line, sizeof line, "--- %zu x\n", counts[i]);
        (void)!::write(fd, line, static_cast<std::size_t>(len));
        backtrace_symbols_fd(gTrace[i].frames, gTrace[i].depth, fd);
    }
    __libc_free(counts);
    ::close(fd);
}
}  // namespace bench

#endif

namespace bench {

AllocationTotals Allocations() {
    return {gCalls.load(std::memory_order_relaxed), gBytes.load(std::memory_order_relaxed)};
}

AllocationScope::AllocationScope() : start(Allocations()) { StartTrace(); }

void AllocationScope::Report(benchmark::State& state) const {
    const AllocationTotals now = Allocations();
    StopTrace(static_cast<long>(state.iterations()));
    const double iterations = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    if (!AllocationsCounted()) {
        state.counters["allocs/iter"] = -1;
        state.counters["bytes/iter"] = -1;
        return;
    }
    state.counters["allocs/iter"] = static_cast<double>(now.calls - start.calls) / iterations;
    state.counters["bytes/iter"] = static_cast<double>(now.bytes - start.bytes) / iterations;
}

}  // namespace bench
