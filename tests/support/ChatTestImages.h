#pragma once

#include <QImage>
#include <QPainter>

#include <random>

// Generated pictures for the chat review's engines.
namespace ChatTestImages {

inline QImage filled(int width, int height, QColor color = Qt::white) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

inline void fillRect(QImage& image, const QRectF& rect, QColor color) { QPainter(&image).fillRect(rect, color); }

inline void fillCircle(QImage& image, const QRectF& box, QColor color) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(box);
}

// A patch of coloured noise, the same for the same seed.
inline QImage noise(int width, int height, unsigned seed) {
    QImage image = filled(width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(byte(random), byte(random), byte(random)));
    }
    return image;
}

// Noise of a few large cells blended smoothly, like a photo: neighbouring pixels are alike.
inline QImage smoothNoise(int side, unsigned seed) {
    return noise(5, 5, seed)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

// Something that reads like a line of text: dark strokes 2 pixels wide, 6 apart, on what is there.
inline void fillText(QImage& image, const QRectF& rect, QColor ink = Qt::black) {
    QPainter painter(&image);
    for (double x = rect.left(); x + 2 <= rect.right(); x += 6)
        painter.fillRect(QRectF(x, rect.top(), 2, rect.height()), ink);
}

inline void paste(QImage& image, const QImage& patch, QPoint at) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at, patch);
}

}  // namespace ChatTestImages
