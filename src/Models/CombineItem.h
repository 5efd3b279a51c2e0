#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One picture of the combine list. `image` is the full picture as loaded (upright); `thumbnail` a
// reduced copy for the preview and the filmstrip. Made through CombineItems::make.
struct CombineItem {
    QUuid id;
    std::optional<QUrl> sourceURL;
    QString name;
    QImage image;
    QImage thumbnail;
    int quarterTurns = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;

    // The full picture's size after the turns (odd turns, negative ones too, swap the sides);
    // the flips never change it.
    QSizeF orientedPixelSize() const {
        const QSizeF size(image.width(), image.height());
        return (quarterTurns & 1) ? size.transposed() : size;
    }
};
