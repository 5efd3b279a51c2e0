#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>

// Memory for picture after picture of about one size: a bitmap handed out here gives its memory
// back when its last copy goes, and the next one of no larger size reuses it instead of mapping
// fresh pages (tens of megabytes a photo). Safe to use from several threads; the memory kept is
// freed with the pool, or later once the last bitmap handed out has gone.
class ImageMemoryPool {
public:
    // At most `keep` blocks are kept for reuse; more are freed as they come back.
    explicit ImageMemoryPool(std::size_t keep = 3);

    // A bitmap in the program's bitmap convention of this size over reused or fresh memory, its
    // pixels undefined; a null image for an empty size or when memory runs out.
    QImage take(QSize size);

    // Blocks waiting for reuse (for tests).
    std::size_t keptBlocks() const;

private:
    struct Shelf;
    struct Loan;
    std::shared_ptr<Shelf> shelf_;
};
