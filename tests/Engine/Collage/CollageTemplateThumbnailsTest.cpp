/*
 * Compares the template thumbnails with the same drawings made by QPainter, and checks that a
 * finished thumbnail is kept. paintedByQt rebuilds a thumbnail from the template's layout with
 * Qt's antialiasing, and the first test looks for the largest difference in any byte over the
 * whole catalogue. The second test tells a kept image from a redrawn one by its cache key.
 */
#include "Engine/Collage/CollageTemplateThumbnails.h"

#include "Engine/ImageIOHelper.h"
#include "Models/Collage/CollageGeometry.h"
#include "Models/Collage/CollageTemplateCatalog.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The drawing by QPainter's own antialiased fills and strokes.
QImage paintedByQt(const CollageTemplate& chosen, bool selected) {
    QImage bitmap =
        *ImageIOHelper::makeImage(CollageTemplateThumbnails::pixelWidth, CollageTemplateThumbnails::pixelHeight);
    const QColor fill = selected ? QColor::fromRgbF(0.25f, 0.56f, 1, 0.42f) : QColor::fromRgbF(1, 1, 1, 0.14f);
    const QColor outline = selected ? QColor::fromRgbF(0.35f, 0.65f, 1, 0.96f) : QColor::fromRgbF(1, 1, 1, 0.48f);
    const QColor overlayFill = selected ? QColor::fromRgbF(0.25f, 0.56f, 1, 0.62f) : QColor::fromRgbF(1, 1, 1, 0.24f);
    // The frame, insets, radii, pen widths and colours here repeat what the thumbnails are
    // expected to use; change one there and it must change here too.
    const QRectF r(10, 10, 116, 84);
    const CollageLayoutGraph& layout = chosen.layout;
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        const QPainterPath path = CollageGeometry::roundedPolygonPath(
            CollageGeometry::insetPolygon(layout.polygonPoints(polygon, r), r, 4), 3.5);
        painter.fillPath(path, fill);
        painter.strokePath(path, QPen(outline, 1.6));
    }
    for (const CollageOverlayRegion& overlay : layout.overlays) {
        const QRectF square = CollageLayoutGraph::overlayRect(overlay, r);
        painter.save();
        // Clear erases whatever the brush colour, so the black is irrelevant. The erased shape is
        // 3.6 wider than the overlay, which leaves a gap around it; restore() brings back normal
        // blending before the overlay is filled.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(CollageGeometry::overlayShapePath(overlay.shape, square, 3.5, 3.6), Qt::black);
        painter.restore();
        const QPainterPath shape = CollageGeometry::overlayShapePath(overlay.shape, square, 3.5, 0);
        painter.fillPath(shape, overlayFill);
        painter.strokePath(shape, QPen(outline, 1.8));
    }
    return bitmap;
}

TEST(CollageTemplateThumbnailsTest, EveryTemplateLooksAsQtPaintsIt) {
    // Fills, strokes and the cleared gaps around overlays, for all 78 templates in both states: pixels
    // QPainter covers wholly or leaves alone come out alike, edge pixels within a few levels of Qt's coverage.
    int worst = 0;
    for (const CollageTemplate& chosen : CollageTemplateCatalog::allTemplates()) {
        for (const bool selected : {false, true}) {
            const QImage drawn = CollageTemplateThumbnails::render(chosen, selected);
            const QImage expected = paintedByQt(chosen, selected);
            // Size and format must agree first, because the loops index both images by the drawn
            // one's bounds and compare raw bytes.
            ASSERT_EQ(drawn.size(), expected.size());
            ASSERT_EQ(drawn.format(), expected.format());
            for (int y = 0; y < drawn.height(); ++y) {
                // Four bytes to a pixel, so colour and alpha are compared alike.
                for (int x = 0; x < drawn.width() * 4; ++x) {
                    worst = std::max(worst, std::abs(drawn.constScanLine(y)[x] - expected.constScanLine(y)[x]));
                }
            }
        }
    }
    // Six levels out of 255, applied to the single worst byte rather than to an average.
    EXPECT_LE(worst, 6);
}

TEST(CollageTemplateThumbnailsTest, EachPictureIsDrawnOnceAndKept) {
    const CollageTemplate& chosen = CollageTemplateCatalog::allTemplates().at(5);
    const QImage first = CollageTemplateThumbnails::image(chosen, false);
    EXPECT_EQ(CollageTemplateThumbnails::image(chosen, false).cacheKey(), first.cacheKey());
    // The selected state is an image of its own; sharing an entry between the two states would
    // show the wrong highlight.
    EXPECT_NE(CollageTemplateThumbnails::image(chosen, true).cacheKey(), first.cacheKey());
}

}  // namespace
