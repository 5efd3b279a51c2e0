#pragma once

#include "Engine/ImageIOHelper.h"

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <functional>
#include <ostream>

// Small bitmaps in the application's convention, filled pixel by pixel.
namespace EngineTestImages {

// Premultiplied RGBA bytes of one pixel, as stored.
struct Pixel {
    int r, g, b, a;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

inline Pixel pixelAt(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

inline void setPixel(QImage& image, int x, int y, Pixel pixel) {
    uchar* p = image.scanLine(y) + 4 * x;
    p[0] = uchar(pixel.r);
    p[1] = uchar(pixel.g);
    p[2] = uchar(pixel.b);
    p[3] = uchar(pixel.a);
}

inline QImage make(int width, int height, const std::function<Pixel(int x, int y)>& fill) {
    QImage image = *ImageIOHelper::makeImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) setPixel(image, x, y, fill(x, y));
    }
    return image;
}

inline QImage solid(int width, int height, Pixel pixel) {
    return make(width, height, [pixel](int, int) { return pixel; });
}

// A pattern where every pixel differs, to check exact geometry.
inline QImage distinct(int width, int height) {
    return make(width, height, [](int x, int y) { return Pixel{(x * 37) % 256, (y * 53) % 256, (x + y) % 256, 255}; });
}

inline bool near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!(pixelAt(a, x, y) == pixelAt(b, x, y))) return false;
        }
    }
    return true;
}

// Next to the type, so GoogleTest finds it by argument-dependent lookup wherever it is included.
inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << '(' << p.r << ',' << p.g << ',' << p.b << ',' << p.a << ')';
}

}  // namespace EngineTestImages
