#pragma once

// How the C library's allocator keeps memory freed by the player: each recording opened starts
// new decoder threads, and every new thread got an allocator arena of its own (up to eight a
// core), whose freed pictures the next recording's threads, in other arenas, did not reuse; so
// the process grew with every video opened. Call before the first thread starts. Does nothing
// outside glibc.
void setUpHeap();

// Gives the pages of memory freed and left within the allocator's arenas back to the system: a
// recording let go leaves its pictures there, as large as the largest video played so far.
void returnFreedMemory();
