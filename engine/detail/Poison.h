#pragma once

// Memory a pool keeps for reuse is marked unreadable for the address sanitizer, so a use after release is
// still caught; without the sanitizer these do nothing.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KORVANE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KORVANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KORVANE_POISON(p, n) ((void)(p), (void)(n))
#define KORVANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
