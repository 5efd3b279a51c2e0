#include "Engine/ImageMemoryPool.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::align_val_t alignment{64};
constexpr std::size_t granule = std::size_t(64) << 10;

struct Block {
    uchar* data;
    std::size_t size;
};

void release(const Block& block) { ::operator delete(block.data, alignment); }

}  // namespace

struct ImageMemoryPool::Blocks {
    std::mutex mutex;
    std::vector<Block> spare;
    std::size_t limit;
    bool open = true;

    // Returns a block an image no longer uses; freed when the pool is gone or full.
    void giveBack(const Block& block) {
        {
            const std::lock_guard lock(mutex);
            if (open) {
                spare.push_back(block);
                if (spare.size() <= limit) return;
                // Full: the smallest goes, it serves the fewest requests.
                const auto smallest = std::min_element(spare.begin(), spare.end(),
                                                       [](const Block& a, const Block& b) { return a.size < b.size; });
                const Block dropped = *smallest;
                spare.erase(smallest);
                release(dropped);
                return;
            }
        }
        release(block);
    }
};

namespace {

struct Lease {
    std::shared_ptr<ImageMemoryPool::Blocks> blocks;
    Block block;
};

// Runs where the image's last copy goes, on any thread.
void giveBack(void* info) {
    const std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
    lease->blocks->giveBack(lease->block);
}

}  // namespace

ImageMemoryPool::ImageMemoryPool(int spareBlocks) : blocks_(std::make_shared<Blocks>()) {
    blocks_->limit = std::size_t(std::max(spareBlocks, 0));
}

ImageMemoryPool::~ImageMemoryPool() {
    std::vector<Block> spare;
    {
        const std::lock_guard lock(blocks_->mutex);
        blocks_->open = false;
        spare.swap(blocks_->spare);
    }
    for (const Block& block : spare) release(block);
}

int ImageMemoryPool::spareCount() const {
    const std::lock_guard lock(blocks_->mutex);
    return int(blocks_->spare.size());
}

QImage ImageMemoryPool::image(QSize size, QImage::Format format) {
    const QImage probe(1, 1, format);
    if (probe.isNull() || size.isEmpty()) return {};
    const qsizetype bytesPerLine = (qsizetype(size.width()) * probe.depth() + 31) / 32 * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    std::optional<Block> block;
    {
        const std::lock_guard lock(blocks_->mutex);
        std::vector<Block>& spare = blocks_->spare;
        // The smallest that fits, unless it is more than twice the need.
        auto best = spare.end();
        for (auto it = spare.begin(); it != spare.end(); ++it) {
            if (it->size >= bytes && it->size / 2 <= bytes && (best == spare.end() || it->size < best->size)) best = it;
        }
        if (best != spare.end()) {
            block = *best;
            spare.erase(best);
        }
    }
    if (!block) {
        // An eighth to spare, in whole granules: the next image of a drag is often a few rows larger.
        const std::size_t size = (bytes + bytes / 8 + granule - 1) / granule * granule;
        auto* data = static_cast<uchar*>(::operator new(size, alignment, std::nothrow));
        if (!data) return {};
        block = Block{data, size};
    }
    auto lease = std::make_unique<Lease>(Lease{blocks_, *block});
    QImage image(block->data, size.width(), size.height(), bytesPerLine, format, giveBack, lease.get());
    // A refused buffer never calls the cleanup, so the block is still ours.
    if (image.isNull()) {
        blocks_->giveBack(*block);
        return image;
    }
    lease.release();
    return image;
}
