#pragma once

#include <cstddef>
#include <cstdint>

// How this process's heap gives memory back. Captures allocate and free pictures of tens of
// megabytes from several threads; glibc's defaults keep such memory once freed (a growing mmap
// threshold moves large blocks onto the heaps, and every thread may get a heap of its own).
namespace ProcessMemory {

// Large blocks always come from (and go back to) the system, and a few heaps serve all threads.
// Call once, first thing in main.
void configureAllocator();

// Hands the free pages of every heap back to the system; a few milliseconds at most.
void releaseFreeMemory();

// Maps every page of [data, data + bytes) writable in one call, where the system can. Memory touched
// for the first time otherwise costs one page fault per 4 KiB, which on a virtualised machine is
// most of the time a full-screen picture takes to draw into it.
void populate(void* data, std::size_t bytes);

// Resident set size of this process in bytes (0 where it cannot be read).
std::int64_t residentBytes();

}  // namespace ProcessMemory
