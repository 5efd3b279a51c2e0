#include "Platform/Images/BitmapMemory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace BitmapMemory {
namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;
// Below this an own mapping gains little over the allocator.
constexpr std::size_t ownMappingFrom = std::size_t(8) << 20;

struct Mapping {
    void* start;
    std::size_t length;
};

void unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

}  // namespace

QImage make(QSize size, QImage::Format format) {
    if (size.isEmpty()) return {};
    const int depth = QImage(1, 1, format).depth();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (bytes < ownMappingFrom) return QImage(size, format);
    // One huge page more than needed, so the pixels can start on a huge-page boundary.
    const std::size_t length = bytes + hugePage;
    void* const start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return {};
    const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(start) + hugePage - 1) & ~(hugePage - 1);
    auto* const pixels = reinterpret_cast<uchar*>(aligned);
    // Only advice: without transparent huge pages the mapping works as any other.
    madvise(pixels, bytes, MADV_HUGEPAGE);
    auto* const mapping = new Mapping{start, length};
    QImage image(pixels, size.width(), size.height(), bytesPerLine, format, unmap, mapping);
    if (image.isNull()) unmap(mapping);
    return image;
}

}  // namespace BitmapMemory
