#pragma once

#include <QImage>
#include <QSize>

// What the viewer shows first: for a large picture a copy of about the screen's size, else the
// whole picture; `fullSize` is the whole one's (both upright).
struct BrowseViewerPicture {
    QImage image;
    QSize fullSize;
    bool reduced() const { return image.size() != fullSize; }
};
