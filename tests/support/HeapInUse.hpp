// What the process's heap holds in use now, for the tests of memory budgets: the sanitizer's
// allocator counts its own when the build has it, else the C library's allocator counts.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GAME_TEST_HEAP_OF_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_TEST_HEAP_OF_SANITIZER 1
#endif
#endif

#ifdef GAME_TEST_HEAP_OF_SANITIZER
// The sanitizer runtime's own count (its header ships with clang only, so it is declared here).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace testsupport {

// Bytes handed out and not yet freed, over every thread.
inline std::size_t heapBytesInUse() {
#ifdef GAME_TEST_HEAP_OF_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace testsupport
