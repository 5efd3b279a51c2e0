#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One picture of the combine list. `image` is the full picture (upright) when it is held in memory:
// a pasted one, or a file small enough that its working copy is all of it; a larger file's pixels stay
// in the file until the output needs them. `thumbnail` is a reduced copy for the preview and the
// filmstrip; `pixelSize` the full picture's upright size. Made through CombineItems.
struct CombineItem {
    QUuid id;
    std::optional<QUrl> sourceURL;
    QString name;
    QImage image;
    QImage thumbnail;
    QSize pixelSize;
    int quarterTurns = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;

    // The full picture's size after the turns (odd turns, negative ones too, swap the sides);
    // the flips never change it.
    QSizeF orientedPixelSize() const {
        const QSizeF size(pixelSize.isValid() ? pixelSize : image.size());
        return (quarterTurns & 1) ? size.transposed() : size;
    }
};
