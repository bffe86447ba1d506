#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// Counts every heap allocation of the benchmark program: malloc, calloc, realloc, the aligned forms, and
// through them every operator new (plain, array and aligned), whoever calls it. Benches take a Scope around
// their timed loop and report allocations and bytes per iteration. In sanitizer builds the counter is off
// (the sanitizer owns malloc there) and reports -1.
namespace bench {

struct AllocationTotals {
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
};

/// Allocations since the program started.
AllocationTotals Allocations();
/// False in builds where the counter cannot see allocations.
bool AllocationsCounted();
/// With KORVANE_BENCH_ALLOC_TRACE=<file> set, a scope records the call stack of each allocation it sees
/// and Report appends them to that file, one block per distinct stack with its count; otherwise nothing.
void StartTrace();
void StopTrace(long iterations);

/// While one lives, each allocation is also put down to whoever asked for it: this program's own code, or
/// a shared library (the OpenGL driver, the window system, SDL), judged by its nearest caller outside the C
/// and C++ runtimes (an operator new counts for its caller). It costs a short stack walk per allocation
/// made through the runtimes, so benches take one around untimed frames only.
class CallerSplit {
public:
    CallerSplit();
    ~CallerSplit();
    CallerSplit(const CallerSplit&) = delete;
    CallerSplit& operator=(const CallerSplit&) = delete;

    /// Since the split began (0 where allocations are not counted).
    [[nodiscard]] std::uint64_t Own() const;
    [[nodiscard]] std::uint64_t Library() const;

private:
    std::uint64_t ownStart = 0;
    std::uint64_t libraryStart = 0;
};

class AllocationScope {
public:
    AllocationScope();
    /// Sets "allocs/iter" and "bytes/iter" from the allocations since the scope began.
    void Report(benchmark::State& state) const;

private:
    AllocationTotals start;
};

}  // namespace bench
