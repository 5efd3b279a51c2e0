#pragma once

#include <QImage>
#include <QSize>

#include <memory>

// Memory for images made and let go again and again at about the same size (the pieces of a drag's redraws):
// an image whose last copy is gone hands its bytes back, and the next image asked for that fits takes them, so
// its pixels land on pages already mapped instead of fresh ones, each of which costs a page fault.
class ImageMemoryPool {
public:
    // Keeps at most `spareBlocks` blocks that no image uses.
    explicit ImageMemoryPool(int spareBlocks = 4);
    // Frees the spare blocks; images still alive free their own blocks when they go.
    ~ImageMemoryPool();
    ImageMemoryPool(const ImageMemoryPool&) = delete;
    ImageMemoryPool& operator=(const ImageMemoryPool&) = delete;

    // A new image with uninitialised pixels, on a spare block when one is large enough (and not wastefully
    // large), else on a new block a little larger than needed, so slightly larger images later fit it too.
    // A null image when the memory cannot be had.
    QImage image(QSize size, QImage::Format format);
    // Spare blocks held now.
    int spareCount() const;

    struct Blocks;

private:
    std::shared_ptr<Blocks> blocks_;
};
