#include "Platform/Desktop/HugePageImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;
// Below this a picture has too few pages to be worth its own mapping.
constexpr std::size_t smallestBytes = std::size_t(4) << 20;

struct Mapping {
    void* base;
    std::size_t length;
    bool keep;
};

// The memory of the last freed image that asked to be kept, at most one.
struct KeptMapping {
    std::mutex mutex;
    std::optional<Mapping> mapping;
};

KeptMapping& kept() {
    static KeptMapping instance;
    return instance;
}

// The memory of the last large picture freed while work that makes one after another runs, for the
// next; `users` counts those runs.
struct RecycledMapping {
    std::mutex mutex;
    int users = 0;
    std::optional<Mapping> mapping;
};

RecycledMapping& recycled() {
    static RecycledMapping instance;
    return instance;
}

// Puts `mapping` in `slot` when it is larger than the one there; returns the one left over.
std::optional<Mapping> keepLarger(std::optional<Mapping>& slot, Mapping mapping) {
    std::optional<Mapping> unused = mapping;
    // The larger of the two stays: it serves any request the smaller one would.
    if (!slot || slot->length < mapping.length) std::swap(unused, slot);
    return unused;
}

// Runs where the last copy of the image goes, on any thread.
void unmap(void* info) {
    const std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(info));
    std::optional<Mapping> unused = *mapping;
    if (mapping->keep) {
        const std::lock_guard lock(kept().mutex);
        unused = keepLarger(kept().mapping, *mapping);
    } else {
        RecycledMapping& pool = recycled();
        const std::lock_guard lock(pool.mutex);
        if (pool.users > 0) unused = keepLarger(pool.mapping, *mapping);
    }
    if (unused) munmap(unused->base, unused->length);
}

std::optional<Mapping> takeKept(std::size_t length) {
    const std::lock_guard lock(kept().mutex);
    if (!kept().mapping || kept().mapping->length < length) return std::nullopt;
    return std::exchange(kept().mapping, std::nullopt);
}

// Only one about the size asked for: a smaller picture would hold the whole mapping's pages.
std::optional<Mapping> takeRecycled(std::size_t length) {
    RecycledMapping& pool = recycled();
    const std::lock_guard lock(pool.mutex);
    if (pool.users == 0 || !pool.mapping || pool.mapping->length < length || pool.mapping->length > length + length / 4)
        return std::nullopt;
    return std::exchange(pool.mapping, std::nullopt);
}

// A mapping of at least `length` bytes: a kept one when it fits, else a new one.
void* mapAtLeast(std::size_t& length, bool reuse) {
    if (std::optional<Mapping> old = reuse ? takeKept(length) : takeRecycled(length)) {
        length = old->length;
        return old->base;
    }
    return mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

}  // namespace

QImage makeHugePageImage(QSize size, QImage::Format format, bool keepWhenFreed) {
    const QImage probe(1, 1, format);
    const qsizetype bytesPerLine = (qsizetype(size.width()) * probe.depth() + 31) / 32 * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(0, size.height()));
    if (probe.isNull() || size.isEmpty() || bytes < smallestBytes) return QImage(size, format);
    // One huge page more than needed, so the pixels can start on a huge page's boundary.
    std::size_t length = bytes + hugePage;
    void* base = mapAtLeast(length, keepWhenFreed);
    if (base == MAP_FAILED) return QImage(size, format);
    auto* pixels = reinterpret_cast<uchar*>((reinterpret_cast<std::uintptr_t>(base) + hugePage - 1) & ~(hugePage - 1));
    madvise(pixels, bytes, MADV_HUGEPAGE);
    auto mapping = std::make_unique<Mapping>(Mapping{base, length, keepWhenFreed});
    QImage image(pixels, size.width(), size.height(), bytesPerLine, format, unmap, mapping.get());
    // A refused buffer never calls the cleanup, so the mapping stays ours to free.
    if (image.isNull()) {
        munmap(base, length);
        return image;
    }
    mapping.release();
    return image;
}

void releaseKeptHugePageImage() {
    std::optional<Mapping> mapping;
    {
        const std::lock_guard lock(kept().mutex);
        mapping = std::exchange(kept().mapping, std::nullopt);
    }
    if (mapping) munmap(mapping->base, mapping->length);
}

void beginHugePageRecycling() {
    const std::lock_guard lock(recycled().mutex);
    ++recycled().users;
}

void endHugePageRecycling() {
    std::optional<Mapping> mapping;
    {
        RecycledMapping& pool = recycled();
        const std::lock_guard lock(pool.mutex);
        if (--pool.users == 0) mapping = std::exchange(pool.mapping, std::nullopt);
    }
    if (mapping) munmap(mapping->base, mapping->length);
}
