#include "Engine/ImageMemoryPool.h"

#include "Engine/ImageIOHelper.h"

#include <QColorSpace>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

struct ImageMemoryPool::Shelf {
    struct Block {
        std::unique_ptr<uchar[]> bytes;
        std::size_t size = 0;
    };
    std::mutex mutex;
    std::vector<Block> blocks;
    std::size_t keep = 0;
};

// What a bitmap handed out holds on to: its block and the shelf it goes back to.
struct ImageMemoryPool::Loan {
    std::shared_ptr<Shelf> shelf;
    std::unique_ptr<uchar[]> bytes;
    std::size_t size = 0;
};

ImageMemoryPool::ImageMemoryPool(std::size_t keep) : shelf_(std::make_shared<Shelf>()) { shelf_->keep = keep; }

std::size_t ImageMemoryPool::keptBlocks() const {
    const std::lock_guard lock(shelf_->mutex);
    return shelf_->blocks.size();
}

QImage ImageMemoryPool::take(QSize size) {
    if (size.isEmpty()) return {};
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const std::size_t needed = std::size_t(bytesPerLine) * std::size_t(size.height());
    auto loan = std::make_unique<Loan>();
    loan->shelf = shelf_;
    {
        const std::lock_guard lock(shelf_->mutex);
        auto& blocks = shelf_->blocks;
        // The smallest block that holds the picture, so a large one stays for a large picture.
        auto best = blocks.end();
        for (auto block = blocks.begin(); block != blocks.end(); ++block) {
            if (block->size >= needed && (best == blocks.end() || block->size < best->size)) best = block;
        }
        if (best != blocks.end()) {
            loan->bytes = std::move(best->bytes);
            loan->size = best->size;
            blocks.erase(best);
        }
    }
    if (!loan->bytes) {
        loan->bytes.reset(new (std::nothrow) uchar[needed]);
        if (!loan->bytes) return {};
        loan->size = needed;
    }
    uchar* const data = loan->bytes.get();
    const auto giveBack = [](void* info) {
        const std::unique_ptr<Loan> returned(static_cast<Loan*>(info));
        Shelf& shelf = *returned->shelf;
        const std::lock_guard lock(shelf.mutex);
        if (shelf.blocks.size() < shelf.keep) shelf.blocks.push_back({std::move(returned->bytes), returned->size});
    };
    QImage image(data, size.width(), size.height(), bytesPerLine, ImageIOHelper::bitmapFormat, giveBack, loan.get());
    if (image.isNull()) return {};
    loan.release();
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}
