/*
 * Checks that a preview bitmap which repaints just what changed stays identical, pixel for pixel,
 * to a collage rendered from nothing. A scene is taken through a chain of edits; after every one
 * the same CollagePreviewBitmap is rendered again, compared with CollageRenderer::render and asked
 * how many pixels it painted. The pixel comparison catches areas wrongly left alone, the count
 * catches needless work. A second test covers images handed out before a redraw.
 */
#include "Engine/Collage/CollageOrientationCache.h"
#include "Engine/Collage/CollagePreviewBitmap.h"
#include "Engine/Collage/CollageRenderer.h"
#include "Models/Collage/CollageTemplateCatalog.h"
#include "Engine/EngineTestImages.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <functional>

using namespace EngineTestImages;

namespace {

// An id missing from the catalogue gives the default template, so check the spelling when adding a
// step: a wrong id changes the layout under test.
const CollageTemplate& templateNamed(const QString& id) {
    for (const CollageTemplate& t : CollageTemplateCatalog::allTemplates()) {
        if (t.id == id) return t;
    }
    return CollageTemplateCatalog::defaultTemplate();
}

// Patterned pictures show a misplaced piece; a translucent one shows a wrong drawing order.
CollageCellContent patternCell(int width, int height, int seed, int alpha = 255) {
    CollageCellContent content;
    content.id = QUuid::createUuid();
    // Colours are scaled by alpha, as premultiplied pixels need: with alpha 160 a raw 255 becomes
    // 255 * 160 / 255 = 160, so no channel exceeds alpha. The seed shifts the pattern, so cells
    // differ from one another.
    content.thumbnail = make(width, height, [=](int x, int y) {
        return Pixel{(x * 37 + seed * 41) % 256 * alpha / 255, (y * 53 + seed) % 256 * alpha / 255,
                     (x + y + seed * 7) % 256 * alpha / 255, alpha};
    });
    content.image = content.thumbnail;
    return content;
}

// Counts exact mismatches, without tolerance. Different sizes give -1, which fails a comparison
// with 0 and keeps the loop from reading outside the smaller image.
qint64 differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += !(pixelAt(a, x, y) == pixelAt(b, x, y));
    }
    return count;
}

// Everything a render depends on, gathered so that one edit function can change any part of it.
struct Scene {
    CollageLayoutGraph layout;
    CollageRenderer::Cells cells;
    CollageSettings settings;
    double scale = 0.5;
};

}  // namespace

TEST(CollagePreviewBitmapTest, RedrawsGiveTheSamePixelsAsAWholeRender) {
    Scene scene{templateNamed(QStringLiteral("c9_3x3")).layout, {}, {}, 0.5};
    scene.settings.canvasWidth = 600;
    scene.settings.canvasHeight = 500;
    // Sizes differ from cell to cell, so that scaling and cropping do too. Cell 4 is 118 × 104 and
    // the one translucent picture, with alpha 160.
    for (int i = 0; i < 9; ++i) scene.cells.insert(i, patternCell(90 + 7 * i, 60 + 11 * i, i, i == 4 ? 160 : 255));
    const auto firstEdge = [](const CollageLayoutGraph& layout) {
        return layout.draggableEdges(QRectF(0, 0, 1000, 1000)).first();
    };
    // Compared with lastPaintedPixels(): all pixels, more than none but fewer than all, or none.
    enum class Expect { whole, part, nothing };
    struct Step {
        const char* name;
        std::function<void(Scene&)> edit;
        Expect painted;
    };
    // The edits add up: each step starts from the scene the step before left, so their order
    // matters. "The earlier scale again" expects no painting just because nothing but the scale
    // changed since the last drawing at 0.5. A step put in between can change what later ones
    // should expect.
    const Step steps[] =
        {
            {"first drawing", [](Scene&) {}, Expect::whole},
            {"nothing changed", [](Scene&) {}, Expect::nothing},
            {"divider dragged",
             [&](Scene& s) {
        const CollageDraggableEdge edge = firstEdge(s.layout);
        s.layout = s.layout.movingEdge(edge.vA, edge.vB, QSizeF(0.037, 0.021), false);
             },
             Expect::part},
            {"divider detached",
             [&](Scene& s) {
        // Looked up afresh, because the previous step has already replaced the layout. The final
        // argument, true here, detaches the divider instead of dragging it along.
        const CollageDraggableEdge edge = firstEdge(s.layout);
        s.layout = s.layout.movingEdge(edge.vA, edge.vB, QSizeF(-0.013, 0.011), true);
             },
             Expect::part},
               {"junction moved",
                [](Scene& s) {
        const auto junctions = s.layout.draggableVertices(QRectF(0, 0, 1000, 1000));
        s.layout = s.layout.movingVertex(junctions.last().vertex.id, QSizeF(0.029, -0.017));
                },
                Expect::part},
        {"cell zoomed and panned",
         [](Scene& s) {
        s.cells[4].zoom = 2.3;
        s.cells[4].offsetX = 0.41;
        s.cells[4].offsetY = -0.7;
         },
         Expect::part},
        {"cell turned and mirrored",
         [](Scene& s) {
        s.cells[2].quarterTurns = 3;
        s.cells[2].flipHorizontal = true;
         },
         Expect::part},
        {"picture replaced", [](Scene& s) { s.cells[7] = patternCell(40, 120, 99); }, Expect::part},
        {"cell emptied", [](Scene& s) { s.cells.remove(5); }, Expect::part},
        {"cells swapped", [](Scene& s) { std::swap(s.cells[0], s.cells[8]); }, Expect::part},
        {"spacing", [](Scene& s) { s.settings.spacing = 27; }, Expect::part},
        {"no spacing", [](Scene& s) { s.settings.spacing = 0; }, Expect::part},
        {"corner radius", [](Scene& s) { s.settings.cornerRadius = 41; }, Expect::part},
        {"margin", [](Scene& s) { s.settings.margin = 3; }, Expect::whole},  // the cells reach the edges
        {"background", [](Scene& s) { s.settings.background = RGBAColor::black(); }, Expect::whole},
        {"transparent background", [](Scene& s) { s.settings.background = RGBAColor::transparent(); }, Expect::whole},
        {"translucent picture moved", [](Scene& s) { s.cells[4].offsetX = -0.2; }, Expect::part},
        {"overlay template",
         [](Scene& s) {
        // The cell map keeps its entries from the nine-cell layout. Cells 0 and 1 now fill the
        // halves and cell 2, turned and mirrored earlier, fills the circle on top.
        s.layout = templateNamed(QStringLiteral("c3_center_circle")).layout;
        s.settings.spacing = 14;
         },
         Expect::whole},
        {"cell beneath the overlay panned", [](Scene& s) { s.cells[0].offsetX = 0.9; }, Expect::part},
        {"overlay picture turned", [](Scene& s) { s.cells[2].quarterTurns = 1; }, Expect::part},
        {"overlay resized", [](Scene& s) { s.layout = s.layout.resizingOverlay(2, 0.31); }, Expect::part},
        {"opaque background under the overlay", [](Scene& s) { s.settings.background = RGBAColor::lightGray(); },
         Expect::whole},
        {"overlay emptied", [](Scene& s) { s.cells.remove(2); }, Expect::part},
        {"another scale", [](Scene& s) { s.scale = 0.37; }, Expect::whole},
        // The bitmap of the scale before is kept (a drag draws smaller than the canvas at rest).
        {"the earlier scale again", [](Scene& s) { s.scale = 0.5; }, Expect::nothing},
        {"overlay resized at the earlier scale", [](Scene& s) { s.layout = s.layout.resizingOverlay(2, 0.27); },
         Expect::part},
        {"the other scale after that change", [](Scene& s) { s.scale = 0.37; }, Expect::part},
        {"a third scale", [](Scene& s) { s.scale = 0.3; }, Expect::whole},
        };

    // Bitmap and cache outlive the loop's steps on purpose: with new ones per step every drawing
    // would be a first one, and partial redraws would go untested.
    CollagePreviewBitmap bitmap;
    CollageOrientationCache cache;
    Scene scene0 = scene;
    for (const Step& step : steps) {
        step.edit(scene0);
        ASSERT_TRUE(bitmap.render(scene0.layout, scene0.cells, scene0.settings, scene0.scale, cache)) << step.name;
        // The reference uses thumbnails and the same scale but no cache, so it owes nothing to the
        // state kept between steps.
        const QImage whole = *CollageRenderer::render(scene0.layout, scene0.cells, scene0.settings, true, scene0.scale);
        EXPECT_EQ(differingPixels(bitmap.image(), whole), 0) << step.name;
        const qint64 all = qint64(whole.width()) * whole.height();
        switch (step.painted) {
        case Expect::whole: EXPECT_EQ(bitmap.lastPaintedPixels(), all) << step.name; break;
        case Expect::part:
            // Zero would mean the edit went unnoticed, the full count that the bitmap was redrawn
            // entirely. At scale 0.5 the full count is 300 × 250 = 75000.
            EXPECT_GT(bitmap.lastPaintedPixels(), 0) << step.name;
            EXPECT_LT(bitmap.lastPaintedPixels(), all) << step.name;
            break;
        case Expect::nothing: EXPECT_EQ(bitmap.lastPaintedPixels(), 0) << step.name; break;
        }
    }
}

TEST(CollagePreviewBitmapTest, ACopyHeldElsewhereKeepsItsPixels) {
    const CollageLayoutGraph layout = templateNamed(QStringLiteral("c4_2x2")).layout;
    CollageRenderer::Cells cells{{0, patternCell(50, 40, 1)}, {1, patternCell(40, 50, 2)}};
    CollageSettings settings;
    settings.canvasWidth = 200;
    settings.canvasHeight = 200;
    CollagePreviewBitmap bitmap;
    CollageOrientationCache cache;
    ASSERT_TRUE(bitmap.render(layout, cells, settings, 1, cache));
    // QImage shares its pixels when copied, so this one may still refer to the bitmap's own
    // memory. The deep copy on the next line is the independent record to compare with.
    const QImage kept = bitmap.image();
    const QImage before = kept.copy();
    cells[0].zoom = 3;
    ASSERT_TRUE(bitmap.render(layout, cells, settings, 1, cache));
    EXPECT_EQ(differingPixels(kept, before), 0);
    // Shows that the zoom did alter the picture; otherwise the check above would pass without
    // proving anything.
    EXPECT_GT(differingPixels(bitmap.image(), before), 0);
}
