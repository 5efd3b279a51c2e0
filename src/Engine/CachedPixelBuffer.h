#pragma once

#include "Models/Editor/SampledPixelColor.h"
#include "Models/Editor/SmartRulerMeasurement.h"

#include <QImage>
#include <QPointF>

#include <array>
#include <optional>

// An image's pixels kept once in the bitmap convention (R, G, B, A bytes, premultiplied, top row
// first), so that every pointer movement costs only a few byte reads: the colour readout, the loupe
// patch and the smart ruler's edges. An opaque sRGB Format_RGB32 image (a frozen screen) is read as
// it is, its bytes in its own order: converting a whole screen for a few pixels costs a frame.
class CachedPixelBuffer {
public:
    // None for an image without pixels.
    static std::optional<CachedPixelBuffer> make(const QImage& image);

    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel under the point (rounded down), its colour un-premultiplied.
    std::optional<SampledPixelColor> sample(QPointF point) const;

    // (2·radius + 1)² pixels around the point, copied as stored; outside the buffer an opaque
    // near-black (20, 21, 26). None for a negative radius.
    std::optional<QImage> patchImage(QPointF point, int radius) const;

    // The similar run along the seed's row and column. Sensitivity 0…1 maps to a colour threshold of
    // 74 down to 1; a pixel is compared with the seed, never with its neighbour.
    std::optional<SmartRulerMeasurement> detectSmartRulerEdges(QPointF point, double sensitivity) const;

private:
    explicit CachedPixelBuffer(QImage pixels);
    // Whole-pixel position of a point (rounded down), none outside the buffer or for NaN.
    std::optional<QPoint> pixelPosition(QPointF point) const;
    const uchar* pixel(int x, int y) const { return bytes_ + y * bytesPerRow_ + x * 4; }
    // The pixel's R, G, B, A bytes.
    std::array<uchar, 4> rgba(int x, int y) const;

    QImage pixels_;  // implicitly shared and never written, so it is a copy that costs nothing
    const uchar* bytes_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    qsizetype bytesPerRow_ = 0;
    bool blueFirst_ = false;  // B, G, R, A bytes (Format_RGB32 in memory)
};
