#include "shell/heap_settings.h"

#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Two arenas: the decoders' many short-lived threads share what earlier ones freed.
constexpr int kArenas = 2;
// Blocks from 128 KB up (a picture, a decoder's buffers) are mapped on their own and go back
// to the system when freed, however large the blocks freed before: glibc would otherwise raise
// this bound to the largest block freed so far and keep such blocks in its arenas.
constexpr int kMappedFrom = 128 * 1024;

} // namespace

void setUpHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenas);
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}
