#pragma once

#include <cstddef>
#include <new>

// Memory taken straight from the system for the large short-lived buffers of worker threads. A
// thread allocating with malloc may get a heap of its own, and glibc never hands back the free
// memory at the end of such a heap (malloc_trim clears only free blocks inside it): what a burst of
// work touched there would stay resident for good. Freed mappings are kept for the next work of a
// burst (fresh pages cost a fault each, which on a virtual machine is dear) until releaseKept().
namespace MappedMemory {

// `bytes` of memory, its contents undefined; nullptr when the system refuses.
void* map(std::size_t bytes);
void unmap(void* data, std::size_t bytes);

// Gives the kept mappings back to the system; for when the work is over.
void releaseKept();

}  // namespace MappedMemory

// For containers: each allocation is a mapping of its own.
template <typename T>
struct MappedAllocator {
    using value_type = T;

    MappedAllocator() = default;
    template <typename U>
    MappedAllocator(const MappedAllocator<U>&) {}  // NOLINT(google-explicit-constructor): containers rebind

    T* allocate(std::size_t count) {
        void* data = MappedMemory::map(count * sizeof(T));
        if (!data) throw std::bad_alloc();
        return static_cast<T*>(data);
    }
    void deallocate(T* data, std::size_t count) { MappedMemory::unmap(data, count * sizeof(T)); }

    friend bool operator==(const MappedAllocator&, const MappedAllocator&) { return true; }
};
