#include "Platform/Desktop/HugePageImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;
// Below this a picture has too few pages to be worth its own mapping.
constexpr std::size_t smallestBytes = std::size_t(4) << 20;

struct Mapping {
    void* base;
    std::size_t length;
};

void unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}

}  // namespace

QImage makeHugePageImage(QSize size, QImage::Format format) {
    const QImage probe(1, 1, format);
    const qsizetype bytesPerLine = (qsizetype(size.width()) * probe.depth() + 31) / 32 * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(0, size.height()));
    if (probe.isNull() || size.isEmpty() || bytes < smallestBytes) return QImage(size, format);
    // One huge page more than needed, so the pixels can start on a huge page's boundary.
    const std::size_t length = bytes + hugePage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return QImage(size, format);
    auto* pixels = reinterpret_cast<uchar*>((reinterpret_cast<std::uintptr_t>(base) + hugePage - 1) & ~(hugePage - 1));
    madvise(pixels, bytes, MADV_HUGEPAGE);
    auto mapping = std::make_unique<Mapping>(Mapping{base, length});
    QImage image(pixels, size.width(), size.height(), bytesPerLine, format, unmap, mapping.get());
    // A refused buffer never calls the cleanup, so the mapping stays ours to free.
    if (image.isNull()) {
        munmap(base, length);
        return image;
    }
    mapping.release();
    return image;
}
