#pragma once

#include "Engine/ImageIOHelper.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

// Scroll frames cut from a long known page: a textured body between a fixed header and footer.
namespace ScrollTestFrames {

// Opaque noise, so every row of every band carries its own signature.
inline QImage noise(int width, int height, std::uint32_t seed) {
    QImage image = *ImageIOHelper::makeImage(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const std::uint32_t bits = random();
            p[0] = uchar(bits);
            p[1] = uchar(bits >> 8);
            p[2] = uchar(bits >> 16);
            p[3] = 255;
        }
    }
    return image;
}

inline QImage uniform(int width, int height, uchar r, uchar g, uchar b) {
    QImage image = *ImageIOHelper::makeImage(width, height);
    image.fill(QColor(r, g, b));
    return image.convertToFormat(ImageIOHelper::bitmapFormat);
}

// Rows [first, first + count) of `image` on top of each other with the given header and footer.
inline QImage stack(const QImage& header, const QImage& image, int first, int count, const QImage& footer) {
    QImage frame = *ImageIOHelper::makeImage(image.width(), header.height() + count + footer.height());
    const auto copyRow = [&](const QImage& from, int fromRow, int toRow) {
        std::memcpy(frame.scanLine(toRow), from.constScanLine(fromRow), std::size_t(from.bytesPerLine()));
    };
    int row = 0;
    for (int y = 0; y < header.height(); ++y) copyRow(header, y, row++);
    for (int y = first; y < first + count; ++y) copyRow(image, y, row++);
    for (int y = 0; y < footer.height(); ++y) copyRow(footer, y, row++);
    return frame;
}

struct Page {
    QImage header = noise(320, 40, 1);
    QImage body = noise(320, 1000, 2);
    QImage footer = noise(320, 20, 3);
    int visibleBody = 160;

    int viewHeight() const { return header.height() + visibleBody + footer.height(); }
    int lastTop() const { return body.height() - visibleBody; }
    QImage frameAt(int top) const { return stack(header, body, top, visibleBody, footer); }
    // A frame grabbed while the page repainted: the body already moved from `before` to `top`, but
    // the strip it uncovered (at the bottom going down, at the top going up) still shows the rows
    // that were there before, as after a scrolling copy whose new rows are not painted yet.
    QImage tornFrameAt(int top, int before) const {
        QImage frame = frameAt(top);
        const QImage old = frameAt(before);
        const int uncovered = std::abs(top - before);
        const int first = top > before ? header.height() + visibleBody - uncovered : header.height();
        for (int y = first; y < first + uncovered; ++y) {
            std::memcpy(frame.scanLine(y), old.constScanLine(y), std::size_t(old.bytesPerLine()));
        }
        return frame;
    }
    // The long image of a capture that saw the body from `from` to `to`.
    QImage longImage(int from, int to) const {
        return stack(header, body, std::min(from, to), visibleBody + std::abs(to - from), footer);
    }
    QImage whole() const { return stack(header, body, 0, body.height(), footer); }
};

}  // namespace ScrollTestFrames
