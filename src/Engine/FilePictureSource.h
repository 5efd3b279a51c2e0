#pragma once

#include "Engine/ImageMemoryPool.h"

#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <vector>

// Full pictures read from files one after another, as output drawn band by band asks for them:
// colour JPEGs decoded by libjpeg straight into memory reused from picture to picture, anything else
// through ImageIOHelper::loadImage. Upright and in the bitmap convention, with loadImage's pixels.
class FilePictureSource {
public:
    explicit FilePictureSource(QStringList paths);

    // Each file's upright size, from its header where Qt's reader tells it (else from decoding the
    // file); empty for a file that cannot be read.
    std::vector<QSizeF> uprightSizes() const;

    // The picture of file `index`; a null image for a file that cannot be read. Safe to call from
    // several threads at once.
    QImage picture(int index);

private:
    QStringList paths_;
    ImageMemoryPool memory_;
};
