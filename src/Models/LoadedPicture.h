#pragma once

#include <QImage>
#include <QSize>

// One picture read from a file: its pixels (a reduced working copy when one was asked for), the size it
// has at full resolution, upright, and whether the file held only part of it.
struct LoadedPicture {
    QImage image;
    QSize fullSize;
    // The file is damaged or cut short: what decoded is shown, the rest filled in.
    bool partial = false;
};
