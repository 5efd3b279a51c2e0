#pragma once

#include <QImage>
#include <QSize>

// A new image, uninitialised, whose memory the system hands out in 2 MiB pages where it can. A
// screen-sized picture filled at once otherwise costs one page fault per 4 KiB, which on a busy or
// virtualised machine is most of the processor time a capture takes. Small or unusual requests get
// an ordinary image.
QImage makeHugePageImage(QSize size, QImage::Format format);
