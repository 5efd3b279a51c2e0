#pragma once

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

// Resident set size of this process in bytes (0 where it cannot be read).
std::int64_t residentBytes();

}  // namespace ProcessMemory
