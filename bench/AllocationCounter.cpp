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
#include <link.h>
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
CallerSplit::CallerSplit() = default;
CallerSplit::~CallerSplit() = default;
std::uint64_t CallerSplit::Own() const { return 0; }
std::uint64_t CallerSplit::Library() const { return 0; }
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
    std::size_t bytes;
    void* frames[kTraceDepth];
};

TraceEntry* gTrace = nullptr;
std::atomic<std::size_t> gTraced{0};
std::atomic<bool> gTracing{false};
thread_local bool tInTracer = false;

void Record(std::size_t bytes) {
    if (!gTracing.load(std::memory_order_relaxed) || tInTracer) {
        return;
    }
    tInTracer = true;
    const std::size_t i = gTraced.fetch_add(1, std::memory_order_relaxed);
    if (i < kTraceCapacity) {
        gTrace[i].depth = backtrace(gTrace[i].frames, kTraceDepth);
        gTrace[i].bytes = bytes;
    }
    tInTracer = false;
}

// The caller split: address ranges of this program's own code and of the C and C++ runtimes, taken once
// when a split starts (shared libraries loaded later count as libraries, which they are).
constexpr int kMaxRanges = 16;
constexpr int kSplitDepth = 12;

struct AddressRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    [[nodiscard]] bool Holds(std::uintptr_t a) const { return a >= begin && a < end; }
};

struct CodeRanges {
    AddressRange program[kMaxRanges];
    int programCount = 0;
    AddressRange runtime[kMaxRanges];
    int runtimeCount = 0;
};

CodeRanges gRanges;
std::atomic<int> gSplitting{0};
std::atomic<std::uint64_t> gOwnCalls{0};
std::atomic<std::uint64_t> gLibraryCalls{0};

bool InAny(const AddressRange* ranges, int count, std::uintptr_t a) {
    for (int i = 0; i < count; ++i) {
        if (ranges[i].Holds(a)) {
            return true;
        }
    }
    return false;
}

int AddRanges(dl_phdr_info* info, std::size_t, void* data) {
    auto& ranges = *static_cast<CodeRanges*>(data);
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    const bool program = name[0] == '\0';
    const bool runtime = std::strstr(name, "/libc.so") != nullptr || std::strstr(name, "/libstdc++.so") != nullptr ||
                         std::strstr(name, "/libgcc_s.so") != nullptr || std::strstr(name, "/libm.so") != nullptr;
    if (!program && !runtime) {
        return 0;
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0) {
            continue;
        }
        const AddressRange r{info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz};
        if (program && ranges.programCount < kMaxRanges) {
            ranges.program[ranges.programCount++] = r;
        } else if (runtime && ranges.runtimeCount < kMaxRanges) {
            ranges.runtime[ranges.runtimeCount++] = r;
        }
    }
    return 0;
}

// Who asked for the memory: the nearest caller outside the C and C++ runtimes (an operator new or a
// string's growth in libstdc++ counts for whoever called it) is in this program or in a library.
void Split(void* caller) {
    if (gSplitting.load(std::memory_order_relaxed) == 0) {
        return;
    }
    auto a = reinterpret_cast<std::uintptr_t>(caller);
    bool own = InAny(gRanges.program, gRanges.programCount, a);
    if (!own && InAny(gRanges.runtime, gRanges.runtimeCount, a) && !tInTracer) {
        tInTracer = true;
        void* frames[kSplitDepth];
        const int depth = backtrace(frames, kSplitDepth);
        tInTracer = false;
        int i = 0;
        while (i < depth && frames[i] != caller) {
            ++i;
        }
        while (i < depth && InAny(gRanges.runtime, gRanges.runtimeCount, reinterpret_cast<std::uintptr_t>(frames[i]))) {
            ++i;
        }
        own = i < depth && InAny(gRanges.program, gRanges.programCount, reinterpret_cast<std::uintptr_t>(frames[i]));
    }
    (own ? gOwnCalls : gLibraryCalls).fetch_add(1, std::memory_order_relaxed);
}

void Count(std::size_t bytes, void* caller) {
    gCalls.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(bytes, std::memory_order_relaxed);
    Split(caller);
    Record(bytes);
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
    Count(size, __builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Count(count * size, __builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    Count(size, __builtin_return_address(0));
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

CallerSplit::CallerSplit() {
    if (gSplitting.fetch_add(1) == 0) {
        gRanges = CodeRanges{};
        dl_iterate_phdr(AddRanges, &gRanges);
        void* warm[2];
        tInTracer = true;
        backtrace(warm, 2);  // the unwinder's own first-use allocations, outside the split
        tInTracer = false;
    }
    ownStart = gOwnCalls.load();
    libraryStart = gLibraryCalls.load();
}

CallerSplit::~CallerSplit() { gSplitting.fetch_sub(1); }

std::uint64_t CallerSplit::Own() const { return gOwnCalls.load() - ownStart; }
std::uint64_t CallerSplit::Library() const { return gLibraryCalls.load() - libraryStart; }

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
    auto* bytes = static_cast<std::size_t*>(__libc_calloc(n + 1, sizeof(std::size_t)));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            if (gTrace[j].depth == gTrace[i].depth &&
                std::memcmp(gTrace[j].frames, gTrace[i].frames, sizeof(void*) * gTrace[i].depth) == 0) {
                ++counts[j];
                bytes[j] += gTrace[i].bytes;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (counts[i] == 0) {
            continue;
        }
        len = std::snprintf(line, sizeof line, "--- %zu x, %zu bytes\n", counts[i], bytes[i]);
        (void)!::write(fd, line, static_cast<std::size_t>(len));
        backtrace_symbols_fd(gTrace[i].frames, gTrace[i].depth, fd);
    }
    __libc_free(counts);
    __libc_free(bytes);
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
