/*
 * Checks where the collage renderer puts pictures, gaps, corners and overlays by reading single
 * pixels of finished renders. Solid or two-coloured pictures make the expected colour at a point
 * follow from the geometry alone, so most expectations can be worked out by hand from canvas size,
 * margin and spacing. The helpers for orientation and for the draw and content rectangles are
 * tested directly, and the orientation cache both by its image keys and by comparing renders with
 * and without it.
 */
#include "Engine/Collage/CollageOrientationCache.h"
#include "Engine/Collage/CollageCellPixels.h"
#include "Engine/Collage/CollageRenderer.h"
#include "Models/Collage/CollageTemplateCatalog.h"
#include "Engine/EngineTestImages.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <cmath>
#include <functional>

using namespace EngineTestImages;

TEST(CollageRendererTest, CellOrientationTurnsThenMirrors) {
    const int w = 4, h = 3;
    // Unequal sides, so a quarter turn that fails to swap width and height already shows in the
    // size.
    const QImage image = distinct(w, h);
    // source(x, y) names the input pixel that lands at (x, y) of the result.
    using Source = std::function<QPoint(int, int)>;
    const Source same = [](int x, int y) { return QPoint(x, y); };
    // Clockwise: the result's (0, 0) comes from (0, 2), so the bottom left corner moves to the top
    // left.
    const Source right90 = [=](int x, int y) { return QPoint(y, h - 1 - x); };
    // Counter-clockwise: the result's (0, 0) comes from (3, 0), the top right corner.
    const Source left90 = [=](int x, int y) { return QPoint(w - 1 - y, x); };
    const Source half = [=](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); };
    struct Case {
        int turns;
        bool flipH, flipV;
        QSize size;
        Source source;
    };
    // Turns count modulo 4: 4 acts as 0, 5 as 1 and -1 as 3. The negative case matters because -1
    // % 4 is -1 in C++.
    const Case cases[] = {
        {0, false, false, {w, h}, same},
        {4, false, false, {w, h}, same},
        {1, false, false, {h, w}, right90},
        {5, false, false, {h, w}, right90},
        {2, false, false, {w, h}, half},
        {-1, false, false, {h, w}, left90},
        {3, false, false, {h, w}, left90},
        {0, true, false, {w, h}, [=](int x, int y) { return QPoint(w - 1 - x, y); }},
        {0, false, true, {w, h}, [=](int x, int y) { return QPoint(x, h - 1 - y); }},
        {0, true, true, {w, h}, half},
        // The mirror applies to the turned picture (h wide).
        {1, true, false, {h, w}, [=](int x, int y) { return right90(h - 1 - x, y); }},
        {1, false, true, {h, w}, [=](int x, int y) { return right90(x, w - 1 - y); }},
    };
    for (const Case& c : cases) {
        const QImage result = CollageCellPixels::applyCellOrientation(image, c.turns, c.flipH, c.flipV);
        const std::string name = std::to_string(c.turns) + (c.flipH ? " H" : "") + (c.flipV ? " V" : "");
        ASSERT_EQ(result.size(), c.size) << name;
        for (int y = 0; y < c.size.height(); ++y) {
            for (int x = 0; x < c.size.width(); ++x) {
                // For one turn plus a horizontal mirror, (0, 0) reads right90(2, 0) = (0, 0).
                // Mirroring before turning would read (3, 2) instead, so the table pins the order
                // of the two steps.
                const QPoint from = c.source(x, y);
                ASSERT_EQ(pixelAt(result, x, y), pixelAt(image, from.x(), from.y())) << name << " " << x << "," << y;
            }
        }
    }
    // Every step fails on an empty image: the input comes back.
    EXPECT_TRUE(CollageCellPixels::applyCellOrientation(QImage(), 1, true, true).isNull());
}

namespace {

// Image and thumbnail hold the same pixels, so the expected colour is the same whichever of the
// two a render uses.
CollageCellContent solidCell(Pixel color, int width = 64, int height = 64) {
    CollageCellContent content;
    content.id = QUuid::createUuid();
    content.image = solid(width, height, color);
    content.thumbnail = content.image;
    return content;
}

// Compares channel by channel, so that small rounding differences from scaling and blending pass.
bool near(Pixel actual, Pixel expected, int tolerance = 2) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
}

// Any two of these colours differ by far more than the tolerance in at least one channel, so
// near() cannot take one for another.
const Pixel white{255, 255, 255, 255};
const Pixel red{220, 30, 30, 255};
const Pixel green{30, 200, 60, 255};
const Pixel blue{40, 60, 230, 255};
const Pixel yellow{240, 220, 20, 255};

const CollageTemplate& templateNamed(const QString& id) {
    for (const CollageTemplate& t : CollageTemplateCatalog::allTemplates()) {
        if (t.id == id) return t;
    }
    return CollageTemplateCatalog::defaultTemplate();
}

}  // namespace

TEST(CollageRendererTest, DrawRectAndContentRect) {
    struct Case {
        double zoom, offsetX;
        QRectF expected;
    };
    // A 400 × 200 picture covers the 100 × 100 box at scale 0.5, giving 200 × 100 with 100 to
    // spare sideways. Offset 0 halves that to x = -50, +1 moves the left edge to 0 and -1 the
    // right edge to the box's, x = -100. Zoom 0.5 counts as 1 and zoom 10 as 4: 800 × 400, with x
    // = (100 - 800) / 2 = -350.
    const Case cases[] = {
        {1, 0, {-50, 0, 200, 100}},   {1, 1, {0, 0, 200, 100}},     {1, -1, {-100, 0, 200, 100}},
        {0.5, 0, {-50, 0, 200, 100}}, {10, 0, {-350, 0, 800, 400}},  // offsetY 1 lifts the top onto the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollageRenderer::imageDrawRect({400, 200}, {100, 100}, c.zoom, c.offsetX, 1), c.expected)
            << c.zoom << " " << c.offsetX;
    }
    // A picture without width has no scale, so the result is an empty rectangle.
    EXPECT_EQ(CollageRenderer::imageDrawRect({0, 200}, {100, 100}, 1, 0, 0), QRectF());
    // The margin is limited so that content remains: 600 comes out as 400 here, which leaves 200 ×
    // 1200. Below, a negative margin counts as 0 and a 2 × 2 canvas gives 4 × 4.
    EXPECT_EQ(CollageRenderer::contentRect(1000, 2000, 600), QRectF(400, 400, 200, 1200));
    EXPECT_EQ(CollageRenderer::contentRect(1000, 2000, -5), QRectF(0, 0, 1000, 2000));
    EXPECT_EQ(CollageRenderer::contentRect(2, 2, 0), QRectF(0, 0, 4, 4));
}

TEST(CollageRendererTest, SolidCellsWithMarginSpacingAndRadius) {
    // c4_2x2 on 400 × 400: content (24, 24, 352, 352), dividers at 200, gaps 190…210.
    const CollageLayoutGraph layout = templateNamed(QStringLiteral("c4_2x2")).layout;
    CollageRenderer::Cells cells{{0, solidCell(red)}, {1, solidCell(green)}, {2, solidCell(blue)}};
    // Margin, spacing and corner radius stay at their defaults, and the probes below depend on
    // them.
    CollageSettings settings;
    settings.canvasWidth = 400;
    settings.canvasHeight = 400;
    const std::optional<QImage> image = CollageRenderer::render(layout, cells, settings, false, 1);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(400, 400));
    struct Probe {
        int x, y;
        Pixel expected;
    };
    // The points sit on both sides of each border: 187 is red and 195 white around the gap's start
    // at 190; 374 is green and 376 white where the content ends. Pixel (26, 26) lies about 19 from
    // the corner's centre at (40, 40), beyond the radius of 16, so the background shows, while
    // (30, 100) is on the straight part of that edge.
    const Probe probes[] = {
        {10, 10, white},   {100, 100, red},   {300, 100, green}, {100, 300, blue},
        {300, 300, white},  // empty cell without placeholders
        {200, 100, white}, {195, 100, white}, {205, 100, white}, {187, 100, red},
        {213, 100, green}, {26, 26, white},  // rounded corner of radius 16
        {30, 100, red},    {100, 30, red},    {376, 100, white}, {374, 100, green},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(pixelAt(*image, p.x, p.y), p.expected)) << p.x << "," << p.y;
    }

    // Thumbnails bring placeholders: the empty cell is filled with the placeholder colour over white.
    // The finished picture follows the bitmap convention; a preview comes in the painter's format.
    EXPECT_TRUE(ImageIOHelper::followsConvention(*image));
    const std::optional<QImage> preview = CollageRenderer::render(layout, cells, settings, true, 1);
    ASSERT_EQ(preview->format(), CollageCellPixels::paintFormat);
    // Converted first, since the preview is in the painter's format. The expected value works out
    // to (110, 112, 117).
    const Pixel placeholder = pixelAt(preview->convertToFormat(ImageIOHelper::bitmapFormat), 300, 300);
    EXPECT_TRUE(near(placeholder, {int(std::lround(0.21 * 255 * 0.72 + 255 * 0.28)),
                                   int(std::lround(0.22 * 255 * 0.72 + 255 * 0.28)),
                                   int(std::lround(0.25 * 255 * 0.72 + 255 * 0.28)), 255}))
        << placeholder.r << " " << placeholder.g << " " << placeholder.b;

    // Transparent background: margins and gaps are clear.
    settings.background = RGBAColor{1, 1, 1, 0.001};
    // An alpha of 0.001 is too small for an 8-bit channel (0.255 rounds to 0), so the background
    // must leave no trace.
    const std::optional<QImage> clear = CollageRenderer::render(layout, cells, settings, false, 1);
    EXPECT_EQ(pixelAt(*clear, 10, 10).a, 0);
    EXPECT_EQ(pixelAt(*clear, 200, 100).a, 0);
    EXPECT_TRUE(near(pixelAt(*clear, 100, 100), red));

    // No spacing: the cells touch.
    settings.background = RGBAColor::white();
    // A spacing this small draws no gap. Columns 198 and 201 were both inside the old gap of 190
    // to 210 and now belong to the left and right cell.
    settings.spacing = 0.2;
    settings.cornerRadius = 0;
    const std::optional<QImage> touching = CollageRenderer::render(layout, cells, settings, false, 1);
    EXPECT_TRUE(near(pixelAt(*touching, 198, 100), red));
    EXPECT_TRUE(near(pixelAt(*touching, 201, 100), green));
}

TEST(CollageRendererTest, OverlayRingCutsThroughCellsBeneath) {
    // c3_center_circle: two halves and a circle of radius 0.25 in the middle.
    const CollageLayoutGraph layout = templateNamed(QStringLiteral("c3_center_circle")).layout;
    CollageRenderer::Cells cells{{0, solidCell(red)}, {1, solidCell(green)}, {2, solidCell(yellow)}};
    CollageSettings settings;
    settings.canvasWidth = 448;
    settings.canvasHeight = 448;  // content (24, 24, 400, 400): circle centre 224, radius 100
    const std::optional<QImage> image = CollageRenderer::render(layout, cells, settings, false, 1);
    EXPECT_TRUE(near(pixelAt(*image, 224, 224), yellow));
    // The circle ends at 100 from the centre and the ring at 120, so 110 is in the ring and 130 in
    // the half beneath.
    EXPECT_TRUE(near(pixelAt(*image, 224 - 110, 224), white));  // inside the 20-wide ring
    EXPECT_TRUE(near(pixelAt(*image, 224 - 130, 224), red));
    EXPECT_TRUE(near(pixelAt(*image, 224 + 130, 224), green));

    settings.background = RGBAColor::transparent();
    const std::optional<QImage> clear = CollageRenderer::render(layout, cells, settings, false, 1);
    EXPECT_EQ(pixelAt(*clear, 224 - 110, 224).a, 0);  // the ring erased the red cell beneath
    // Under this spacing the ring disappears: 102 from the centre, just clear of the circle's soft
    // edge, is red again.
    settings.spacing = 0.5;
    const std::optional<QImage> noRing = CollageRenderer::render(layout, cells, settings, false, 1);
    EXPECT_TRUE(near(pixelAt(*noRing, 224 - 102, 224), red));
}

TEST(CollageRendererTest, PanZoomAndTurnsPlaceThePicture) {
    // A 200 × 100 picture, left half red and right half blue, in one full cell of 100 × 100.
    const CollageLayoutGraph layout = CollageLayoutGraph::fromRects({QRectF(0, 0, 1, 1)}, {});
    CollageCellContent content = solidCell(red, 200, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) setPixel(content.image, x, y, blue);
    }
    // Assigned again after the edit: writing to the image separates it from the thumbnail it
    // shared pixels with, which would otherwise stay all red.
    content.thumbnail = content.image;
    // The zeros remove margin, spacing and rounding, so canvas coordinates are also cell
    // coordinates.
    CollageSettings settings{100, 100, 0, 0, 0, RGBAColor::white()};
    const auto probe = [&](const CollageCellContent& c, int x, int y) {
        return pixelAt(*CollageRenderer::render(layout, {{0, c}}, settings, false, 1), x, y);
    };
    struct Case {
        const char* name;
        std::function<void(CollageCellContent&)> edit;
        Pixel left, right;
    };
    // Unedited, the picture is drawn at its own size from x = -50: probe 10 reads column 60 (red)
    // and probe 90 column 140 (blue). At zoom 2 it is 400 wide from x = -150, and the probes read
    // columns 80 and 120, still on either side of the seam.
    const Case cases[] = {
        {"centred: the seam in the middle", [](CollageCellContent&) {}, red, blue},
        {"offset +1 shows the left half", [](CollageCellContent& c) { c.offsetX = 1; }, red, red},
        {"offset -1 shows the right half", [](CollageCellContent& c) { c.offsetX = -1; }, blue, blue},
        {"mirrored", [](CollageCellContent& c) { c.flipHorizontal = true; }, blue, red},
        {"half turn", [](CollageCellContent& c) { c.quarterTurns = 2; }, blue, red},
        {"zoom 2 keeps the centre", [](CollageCellContent& c) { c.zoom = 2; }, red, blue},
    };
    for (const Case& c : cases) {
        // Edited on a copy, so that no case inherits the changes of the one before.
        CollageCellContent edited = content;
        c.edit(edited);
        EXPECT_TRUE(near(probe(edited, 10, 50), c.left)) << c.name;
        EXPECT_TRUE(near(probe(edited, 90, 50), c.right)) << c.name;
    }
    // A quarter turn stands the picture up: red on top, blue below.
    CollageCellContent turned = content;
    turned.quarterTurns = 1;
    EXPECT_TRUE(near(probe(turned, 50, 10), red));
    EXPECT_TRUE(near(probe(turned, 50, 90), blue));
    // Offset y +1 puts the top edge on the box: the top (red) half shows.
    turned.offsetY = 1;
    // Centred, row 90 showed row 140 of the 200 high turned picture; with the top edge on the box
    // it shows row 90, in the red half.
    EXPECT_TRUE(near(probe(turned, 50, 90), red));
}

TEST(CollageRendererTest, RenderScaleAndOrientationCache) {
    const CollageLayoutGraph layout = templateNamed(QStringLiteral("c2_h50")).layout;
    CollageSettings settings;
    settings.canvasWidth = 2001;
    settings.canvasHeight = 1001;
    // Halves round up: 1000.5 gives 1001 and 500.5 gives 501. A scale above 1 counts as 1, and
    // 0.01 counts as 0.05: 100 × 50.
    EXPECT_EQ(CollageRenderer::render(layout, {}, settings, true, 0.5)->size(), QSize(1001, 501));
    EXPECT_EQ(CollageRenderer::render(layout, {}, settings, true, 2)->size(), QSize(2001, 1001));
    EXPECT_EQ(CollageRenderer::render(layout, {}, settings, true, 0.01)->size(), QSize(100, 50));

    CollageCellContent content = solidCell(red, 30, 20);
    content.quarterTurns = 1;
    CollageOrientationCache cache(2);
    const QImage first = cache.oriented(content.thumbnail, 1, false, false);
    const QImage again = cache.oriented(content.thumbnail, 1, false, false);
    // Equal keys mean the stored image came back; an image turned anew would have a key of its
    // own.
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(first.size(), QSize(20, 30));
    // Through the cache the output is the same as without it.
    CollageRenderer::Cells cells{{0, content}};
    EXPECT_EQ(*CollageRenderer::render(layout, cells, settings, true, 0.25, &cache),
              *CollageRenderer::render(layout, cells, settings, true, 0.25));

    // Pieces go, least recently used first, once they hold more than the byte budget (here three pieces); the newest
    // stays even alone over it.
    for (const auto& [budget, kept] : {std::pair(qsizetype(3 * 40 * 40 * 4), 3), std::pair(qsizetype(100), 1)}) {
        // Room for 24 entries is more than the four pieces need, so the byte budget alone decides
        // what goes. A piece takes 40 * 40 * 4 = 6400 bytes.
        CollageOrientationCache pieces(24, budget);
        const auto piece = [&](int x) {
            return pieces.mapped(first, QRectF(x, 0, 60, 40), QRect(x, 0, 40, 40), ImageResampler::Filter::linear)
                .cacheKey();
        };
        qint64 keys[4];
        for (int x = 0; x < 4; ++x) keys[x] = piece(x);
        // Asked newest first, because a miss stores a new piece and may push out another. With
        // room for three, 3, 2 and 1 are found and 0 is drawn again; starting from 0 would evict
        // pieces before they were checked.
        for (int x = 3; x >= 0; --x) EXPECT_EQ(piece(x) == keys[x], x >= 4 - kept) << budget << " " << x;
    }
}
