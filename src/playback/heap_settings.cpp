#include "playback/heap_settings.h"

#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Two arenas: the decoders' short-lived threads reuse what earlier ones freed. Blocks are not
// mapped on their own from a fixed size instead: a typed key in a long paragraph would then map
// and fault in its layout's buffers anew each time (forty times the page faults).
constexpr int kArenas = 2;

} // namespace

void setUpHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
