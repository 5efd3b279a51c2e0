#pragma once

#include <QImage>
#include <QSize>

// A new image, uninitialised, whose memory the system hands out in 2 MiB pages where it can. A
// screen-sized picture filled at once otherwise costs one page fault per 4 KiB, which on a busy or
// virtualised machine is most of the processor time a capture takes. Small or unusual requests get
// an ordinary image.
// `keepWhenFreed`: once the last copy of the image is gone its memory is kept (one image's worth)
// for the next image asked for this way, which then skips the system's clearing of fresh pages,
// until releaseKeptHugePageImage().
QImage makeHugePageImage(QSize size, QImage::Format format, bool keepWhenFreed = false);

// Gives the kept memory back to the system.
void releaseKeptHugePageImage();

// Between these, a large picture made without `keepWhenFreed` leaves its memory, once freed, to the
// next one (one picture's worth): work that decodes one large picture after another then skips the
// system's clearing of fresh pages for each. The last end gives the memory back. Any thread.
void beginHugePageRecycling();
void endHugePageRecycling();
