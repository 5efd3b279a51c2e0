/*
 * Compares the collage cell fill with Qt's own textured path fill, pixel by pixel. Each outline is
 * painted twice over the same background, once through a texture brush and once through the fill
 * under test, with and without a clip and with the piece at two places. The coverage region then
 * splits the pixels: those wholly inside must be identical, those on the rim may differ slightly.
 * A last check makes sure that the wholly covered part is large enough for the first comparison to
 * mean something.
 */
#include "Engine/Collage/CollageCellFill.h"
#include "Models/Collage/CollageGeometry.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QPainter>
#include <QTransform>

namespace {

constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;

// Every pixel differs; some translucent, some fully transparent, the rest opaque.
QImage pattern(int width, int height, int seed) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int kind = (x * 7 + y * 13 + seed) % 11;
            // Of eleven kinds, one is fully transparent and two are translucent with alpha 40 to
            // 239. Blending with the background therefore shows in the result, which opaque pixels
            // alone would hide.
            const int alpha = kind == 0 ? 0 : kind < 3 ? 40 + (x * 3 + y) % 200 : 255;
            line[x] = qPremultiply(qRgba((x * 37 + seed) % 256, (y * 53 + seed) % 256, (x + y) % 256, alpha));
        }
    }
    return image;
}

// The rectangles of a QRegion don't overlap, so adding up their areas counts each pixel once.
qint64 pixelsIn(const QRegion& region) {
    qint64 total = 0;
    for (const QRect& r : region) total += qint64(r.width()) * r.height();
    return total;
}

QPainterPath rounded(const QList<QPointF>& points, double radius) {
    return CollageGeometry::roundedPolygonPath(points, radius);
}

// Both fills go through here and so share the same render hints. A null clip means no clipping.
// The painter ends when the function returns, before the caller reads the image.
void paint(QImage& target, const QRegion* clip, const std::function<void(QPainter&)>& draw) {
    QPainter painter(&target);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (clip) painter.setClipRegion(*clip);
    draw(painter);
}

}  // namespace

TEST(CollageCellFillTest, PaintsExactlyWhatQtsFillOfTheOutlinePaints) {
    struct Case {
        const char* name;
        QPainterPath outline;
        double minCoveredShare;  // of the outline's bounding box: the fast part is not left empty
    };
    // Ends at 190.6 and 180.9, inside the 200 pixel canvas, with all edges between pixels.
    const QRectF square(40.4, 30.7, 150.2, 150.2);
    const Case cases[] = {
        {"rounded rectangle, fractional edges",
         rounded({{10.3, 7.6}, {180.7, 7.6}, {180.7, 140.2}, {10.3, 140.2}}, 12.4), 0.9},
        {"rectangle, fractional edges", rounded({{10.3, 7.6}, {180.7, 7.6}, {180.7, 140.2}, {10.3, 140.2}}, 0), 0.9},
        {"rectangle on pixel edges", rounded({{10, 8}, {181, 8}, {181, 140}, {10, 140}}, 0), 0.9},
        {"slanted cell", rounded({{20.5, 5.2}, {120.3, 5.2}, {90.8, 190.6}, {20.5, 190.6}}, 9.5), 0.75},
        {"concave chevron", rounded({{5.5, 5.5}, {190.5, 5.5}, {190.5, 120.4}, {98, 60.2}, {5.5, 120.4}}, 14), 0.6},
        {"circle", CollageGeometry::overlayShapePath(CollageOverlayShape::circle, square, 10, 0), 0.7},
        {"heart", CollageGeometry::overlayShapePath(CollageOverlayShape::heart, square, 10, 0), 0.45},
        {"hexagon", CollageGeometry::overlayShapePath(CollageOverlayShape::hexagon, square, 10, 0), 0.6},
    };
    const QImage background = pattern(200, 200, 3);
    // Two overlapping rectangles whose union isn't a rectangle, so a clip reduced to its bounding
    // box would paint too much.
    const QRegion partly = QRegion(0, 0, 200, 70) + QRegion(60, 60, 50, 140);
    for (const Case& c : cases) {
        // The piece covers the outline's pixels, as a cell's does; another at an offset shows the brush's tiling.
        const QRect box = c.outline.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        // The second place moves only the left and top edges inwards, which makes the piece 30
        // pixels narrower and 20 lower. The outline then reaches beyond the piece, and the fill
        // has to repeat it just as the brush does.
        for (const QRect piecePlace : {box, box.adjusted(30, 20, 0, 0)}) {
            const QImage piece = pattern(piecePlace.width(), piecePlace.height(), 5);
            for (const QRegion* clip : {static_cast<const QRegion*>(nullptr), &partly}) {
                QImage expected = background.copy();
                paint(expected, clip, [&](QPainter& painter) {
                    QBrush brush(piece);
                    // A texture brush starts at the painter's origin, so it is shifted to where
                    // the piece lies.
                    brush.setTransform(QTransform::fromTranslate(piecePlace.left(), piecePlace.top()));
                    painter.fillPath(c.outline, brush);
                });
                QImage actual = background.copy();
                paint(actual, clip, [&](QPainter& painter) {
                    CollageCellFill::fill(painter, c.outline, piece, piecePlace.topLeft(), clip);
                });
                // Wholly covered pixels exactly as Qt paints them; the rim within a level or two of coverage (Qt keeps
                // edges to 1/64 pixel).
                const QRegion full = CollageCellFill::coverage(c.outline).full;
                qint64 differingInside = 0;
                int largestRimDifference = 0;
                for (int y = 0; y < 200; ++y) {
                    for (int x = 0; x < 200; ++x) {
                        const QRgb a = reinterpret_cast<const QRgb*>(expected.constScanLine(y))[x];
                        const QRgb b = reinterpret_cast<const QRgb*>(actual.constScanLine(y))[x];
                        if (full.contains(QPoint(x, y))) {
                            differingInside += a != b;
                            continue;
                        }
                        // Compares the four premultiplied channels one at a time; the largest gap
                        // in any of them counts.
                        for (const int shift : {0, 8, 16, 24}) {
                            largestRimDifference = std::max(
                                largestRimDifference, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
                        }
                    }
                }
                const std::string where =
                    std::string(c.name) + (clip ? ", clipped" : "") + ", piece at " + std::to_string(piecePlace.x());
                EXPECT_EQ(differingInside, 0) << where;
                // Four levels of 255 leave room for the different rounding of edge coverage, but
                // not for a missing or doubled rim pixel of strong colour.
                EXPECT_LE(largestRimDifference, 4) << where;
            }
        }
        const QRectF bounds = c.outline.boundingRect();
        // If the full region were empty, every pixel would count as rim and the exact comparison
        // would pass without testing anything. For the rectangle on pixel edges, 171 by 132, more
        // than 20314 pixels must be wholly covered.
        EXPECT_GT(double(pixelsIn(CollageCellFill::coverage(c.outline).full)),
                  c.minCoveredShare * bounds.width() * bounds.height())
            << c.name;
    }
}
