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

// Runs where the last copy of the image goes, on any thread.
void unmap(void* info) {
    const std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(info));
    std::optional<Mapping> unused = *mapping;
    if (mapping->keep) {
        const std::lock_guard lock(kept().mutex);
        // The larger of the two stays: it serves any request the smaller one would.
        if (!kept().mapping || kept().mapping->length < mapping->length) std::swap(unused, kept().mapping);
    }
    if (unused) munmap(unused->base, unused->length);
}

// A mapping of at least `length` bytes: the kept one when it is large enough, else a new one.
void* mapAtLeast(std::size_t& length, bool reuse) {
    if (reuse) {
        const std::lock_guard lock(kept().mutex);
        if (kept().mapping && kept().mapping->length >= length) {
            length = kept().mapping->length;
            return std::exchange(kept().mapping, std::nullopt)->base;
        }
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
