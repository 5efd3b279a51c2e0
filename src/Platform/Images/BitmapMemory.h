#pragma once

#include <QImage>
#include <QSize>

// Memory for large bitmaps that are kept (a decoded photo is tens of megabytes): mapped on its own
// and offered to the kernel for huge pages, so filling it costs a fault every 2 MiB instead of
// every 4 KiB. Small bitmaps come from the ordinary allocator.
namespace BitmapMemory {

// A bitmap of this size and format, its pixels undefined; a null image for an empty size or when
// memory runs out. Freed when its last copy goes.
QImage make(QSize size, QImage::Format format);

}  // namespace BitmapMemory
