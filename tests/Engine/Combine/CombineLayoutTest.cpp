/*
 * Checks how pictures are arranged when combined downwards, rightwards or in a grid, and how the
 * items and their preview pixels are prepared. The layout tests hand sizes and settings to
 * CombineRenderer and compare canvas, placements and title band with figures worked out by hand,
 * so they involve no drawing. The item tests cover names, thumbnails and the choice between
 * reusing and rescaling preview pixels, where image cache keys tell a reused image from a new one.
 */
#include "Engine/Combine/CombineItems.h"
#include "Engine/Combine/CombineRenderer.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using Placements = std::vector<CombineItemPlacement>;

// Takes a vector so that callers can write sizes as a braced list; it owns the sizes while the
// span refers to them.
CombineLayoutResult layout(std::vector<QSizeF> sizes, const CombineSettings& settings) {
    return CombineRenderer::computeLayout(std::span<const QSizeF>(sizes), settings);
}

// Starts from the default settings, so that a case states just what it changes. The defaults
// therefore count in the expected figures: spacing 12, for one.
CombineSettings with(auto&& change) {
    CombineSettings s;
    change(s);
    return s;
}

TEST(CombineLayoutTest, WorkedExamples) {
    // A placement holds the picture's index, its rectangle and whether it fills that rectangle.
    // The band defaults to 0 for cases without a title.
    struct Case {
        const char* name;
        std::vector<QSizeF> sizes;
        CombineSettings settings;
        QSize canvas;
        Placements placements;
        double band = 0;
    };
    // In the first case the second picture is doubled to the first one's width, 1000 × 1000, and
    // starts at 500 + 12 = 512, so the canvas is 512 + 1000 = 1512 high.
    const Case cases
        [] =
            {
                {"downwards, first sets the width",
                 {{1000, 500}, {500, 500}},
                 CombineSettings{},
                 {1000, 1512},
                 {{0, {0, 0, 1000, 500}, false}, {1, {0, 512, 1000, 1000}, false}}},
                {"downwards, original, centre",
                 {{1000, 500}, {500, 500}},
                 with(
                     [](CombineSettings& s) {
        // The widest picture sets the canvas width, and the other is centred at (1000 - 500) / 2 =
        // 250.
        s.sizeMode = CombineSizeMode::original;
                 }),
                 {1000, 1012},
                 {{0, {0, 0, 1000, 500}, false}, {1, {250, 512, 500, 500}, false}}},
                {"rightwards, fit smallest",
                 {{300, 600}, {800, 400}},
                 with(
                     [](CombineSettings& s) {
        // Rightwards the height is shared: the smaller one, 400, turns 300 × 600 into 200 × 400,
        // and the next picture starts at 200 + 12 = 212.
        s.direction = CombineDirection::horizontal;
        s.sizeMode = CombineSizeMode::fitSmallest;
                 }),
                 {1012, 400},
                 {{0, {0, 0, 200, 400}, false}, {1, {212, 0, 800, 400}, false}}},
   {"grid of 2, fit largest, margin 10",
        {{800, 600}, {400, 300}, {1000, 1000}},
        with([](CombineSettings& s) {
            // The cell takes the largest width and the largest height, 1000 × 1000. With two
            // columns a side is 10 + 1000 + 12 + 1000 + 10 = 2032, and the third picture wraps to
            // the row at 1022.
            s.direction = CombineDirection::tile;
            s.sizeMode = CombineSizeMode::fitLargest;
            s.margin = 10;
        }),
        {2032, 2032},
        {{0, {10, 10, 1000, 1000}, true}, {1, {1022, 10, 1000, 1000}, true}, {2, {10, 1022, 1000, 1000}, true}}},
   {"title band of 84 above the margin",
        {{640, 480}},
        with([](CombineSettings& s) {
            // The band comes before the margin: the picture starts at 84 + 20 = 104 and the canvas
            // is 84 + 20 + 480 + 20 = 604 high.
            s.titleTextEnabled = true;
            s.titleText = QStringLiteral("Title");
            s.margin = 20;
        }),
        {680, 604},
        {{0, {20, 104, 640, 480}, false}},
        84},
   {"the same without the band",
        {{640, 480}},
        with([](CombineSettings& s) { s.margin = 20; }),
        {680, 520},
        {{0, {20, 20, 640, 480}, false}}},
   // Centring rounds (C − w)·0.5 half away from zero: (101 − 100)/2 = 0.5 → 1.
        {"centring rounds half away from zero",
         {{101, 10}, {100, 10}},
         with([](CombineSettings& s) { s.sizeMode = CombineSizeMode::original; }),
         {101, 32},
         {{0, {0, 0, 101, 10}, false}, {1, {1, 22, 100, 10}, false}}},
   {"rightwards, trailing, original",
        {{100, 50}, {100, 30}},
        with([](CombineSettings& s) {
            // Trailing means the bottom edge when pictures run rightwards: 50 - 30 = 20.
            s.direction = CombineDirection::horizontal;
            s.sizeMode = CombineSizeMode::original;
            s.alignment = CombineAlignment::trailing;
            s.spacing = 0;
        }),
        {200, 50},
        {{0, {0, 0, 100, 50}, false}, {1, {100, 20, 100, 30}, false}}},
   {"grid: 3 pictures in 5 columns stay 5 cells wide",
        {{10, 10}, {10, 10}, {10, 10}},
        with([](CombineSettings& s) {
            s.direction = CombineDirection::tile;
            s.columns = 5;
            s.spacing = 0;
        }),
        {50, 10},
        {{0, {0, 0, 10, 10}, true}, {1, {10, 0, 10, 10}, true}, {2, {20, 0, 10, 10}, true}}},
   {"grid: original draws unfilled in the largest cell",
        {{400, 300}, {100, 1000}},
        with([](CombineSettings& s) {
            // The cell is 400 × 1000, the width from one picture and the height from the other.
            // The rectangle is the whole cell, and false says the picture does not fill it.
            s.direction = CombineDirection::tile;
            s.sizeMode = CombineSizeMode::original;
            s.spacing = 0;
        }),
        {800, 1000},
        {{0, {0, 0, 400, 1000}, false}, {1, {400, 0, 400, 1000}, false}}},
   {"grid: custom cells never below 16",
        {{10, 10}},
        with([](CombineSettings& s) {
            s.direction = CombineDirection::tile;
            s.sizeMode = CombineSizeMode::custom;
            s.customPrimarySize = 5;
            s.customTileHeight = 0;
            s.columns = 1;
        }),
        {16, 16},
        {{0, {0, 0, 16, 16}, true}}},
   {"downwards custom 5 scales to 16 wide, at least 1 high",
        {{1000, 10}},
        with([](CombineSettings& s) {
            // The width is raised from 5 to 16; the height would then be 10 * 16 / 1000 = 0.16 and
            // is raised to 1.
            s.sizeMode = CombineSizeMode::custom;
            s.customPrimarySize = 5;
        }),
        {16, 1},
        {{0, {0, 0, 16, 1}, false}}},
   {"negative margin and spacing count as 0",
        {{10, 10}, {10, 10}},
        with([](CombineSettings& s) {
            s.margin = -5;
            s.spacing = -3;
        }),
        {10, 20},
        {{0, {0, 0, 10, 10}, false}, {1, {0, 10, 10, 10}, false}}},
   {"columns 0 is 1, 11 is 10",
        {{10, 10}, {10, 10}},
        with([](CombineSettings& s) {
            s.direction = CombineDirection::tile;
            s.columns = 0;
            s.spacing = 0;
        }),
        {10, 20},
        {{0, {0, 0, 10, 10}, true}, {1, {0, 10, 10, 10}, true}}},
   {"fractional spacing keeps fractional positions",
        {{10, 10}, {10, 10}},
        with([](CombineSettings& s) { s.spacing = 1.5; }),
        {10, 22},
        {{0, {0, 0, 10, 10}, false}, {1, {0, 11.5, 10, 10}, false}}},
   };
    for (const Case& c : cases) {
        const CombineLayoutResult result = layout(c.sizes, c.settings);
        // The canvas is in whole pixels even where placements are not: with spacing 1.5 the height
        // 10 + 1.5 + 10 = 21.5 becomes 22.
        EXPECT_EQ(QSize(result.canvasWidth, result.canvasHeight), c.canvas) << c.name;
        EXPECT_EQ(result.placements, c.placements) << c.name;
        EXPECT_EQ(result.titleBandHeight, c.band) << c.name;
    }
    // The upper limit of the columns, apart from the table: one picture is enough, as empty
    // columns count in the width. 11 columns act as 10, so 10 * 10 = 100.
    CombineSettings eleven;
    eleven.direction = CombineDirection::tile;
    eleven.columns = 11;
    eleven.spacing = 0;
    EXPECT_EQ(layout({{10, 10}}, eleven).canvasWidth, 100);
}

TEST(CombineLayoutTest, TitleBandHeights) {
    const struct {
        bool enabled;
        QString text;
        double size;
        double band;
    } cases[] = {
        {true, QStringLiteral("T"), 36, 84},
        {true, QStringLiteral("T"), 12, 39},
        {true, QStringLiteral("T"), 4, 39},
        {true, QStringLiteral("T"), 20, 54},
        {true, QStringLiteral("T"), 72, 153},
        {true, QStringLiteral(" \n\t "), 36, 0},
        {true, QString(), 36, 0},
        {false, QStringLiteral("T"), 36, 0},
    };
    for (const auto& c : cases) {
        CombineSettings s;
        s.titleTextEnabled = c.enabled;
        s.titleText = c.text;
        s.titleTextSize = c.size;
        EXPECT_EQ(CombineRenderer::resolvedTitleBandHeight(s), c.band) << c.size << c.text.toStdString();
    }
}

TEST(CombineLayoutTest, EmptyListAndTurnedItems) {
    EXPECT_EQ(layout({}, CombineSettings{}), CombineLayoutResult::empty());
    CombineItem turned = CombineItems::make(QUuid::createUuid(), std::nullopt, QStringLiteral("a"),
                                            QImage(400, 300, QImage::Format_RGBA8888_Premultiplied));
    // The layout must use the turned size: 400 × 300 stands up as 300 × 400.
    turned.quarterTurns = 1;
    CombineSettings original;
    original.sizeMode = CombineSizeMode::original;
    const CombineLayoutResult result = CombineRenderer::computeLayout(std::span(&turned, 1), original);
    EXPECT_EQ(QSize(result.canvasWidth, result.canvasHeight), QSize(300, 400));
}

TEST(CombineLayoutTest, PreviewBitmapIsScaledDownButNeverUp) {
    CombineLayoutResult tall;
    tall.canvasWidth = 3000;
    tall.canvasHeight = 9000;
    // The limit applies to the longer side: 1800 / 9000 = 0.2 gives 600 × 1800. Without a limit
    // the canvas size is kept, a canvas already within it is not enlarged, and an empty layout
    // gives an invalid size.
    EXPECT_EQ(CombineRenderer::bitmapSize(tall, 1800), QSize(600, 1800));
    EXPECT_EQ(CombineRenderer::bitmapSize(tall, std::nullopt), QSize(3000, 9000));
    CombineLayoutResult small;
    small.canvasWidth = 300;
    small.canvasHeight = 90;
    EXPECT_EQ(CombineRenderer::bitmapSize(small, 1800), QSize(300, 90));
    EXPECT_EQ(CombineRenderer::bitmapSize(CombineLayoutResult::empty(), 1800), QSize());
}

TEST(CombineItemsTest, NamesAndThumbnails) {
    // Fixed to English, because the name of a pasted picture is translated text.
    L10n::setLanguage(InterfaceLanguage::english);
    const QImage wide(1600, 400, QImage::Format_RGBA8888_Premultiplied);
    const QImage small(600, 200, QImage::Format_RGBA8888_Premultiplied);
    const CombineItem fromFile = CombineItems::make(
        QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/x/photo.PNG")), std::nullopt, wide);
    EXPECT_EQ(fromFile.name, QStringLiteral("photo.PNG"));
    // The longer side is brought down to 800, so 1600 × 400 becomes 800 × 200.
    EXPECT_EQ(fromFile.thumbnail.size(), QSize(800, 200));
    const CombineItem pasted = CombineItems::make(QUuid::createUuid(), std::nullopt, std::nullopt, small);
    EXPECT_EQ(pasted.name, QStringLiteral("Image"));
    // A picture within 800 is used as it is: the equal key shows that the thumbnail shares its
    // pixels.
    EXPECT_EQ(pasted.thumbnail.cacheKey(), small.cacheKey());
    EXPECT_EQ(pasted.quarterTurns, 0);
}

TEST(CombineItemsTest, PreviewPixelsAreScaledOnceToAboutTheirDrawnSize) {
    const QImage oriented(800, 400, QImage::Format_RGBA8888_Premultiplied);
    const QImage at250 = oriented.scaled(250, 125);
    const QImage at120 = oriented.scaled(120, 60);
    // New pixels get a quarter more than the drawn long edge, so that small slider steps need no
    // rescaling: 200 gives 250, and 121 gives 151.25, rounded up to 152. The current ones are kept
    // while they are at least the drawn size and not over twice it: 250 serves 190.5 but not 100.
    // The room ends at the thumbnail's own 800, since 700 * 1.25 = 875 would enlarge it.
    const struct {
        const char* name;
        QImage current;
        QSizeF drawn;
        qint64 sameAs;  // cache key of the expected picture, or 0 for a new one
        int longEdge;
    } cases[] = {
        {"drawn at the thumbnail's size", {}, {800, 400}, oriented.cacheKey(), 800},
        {"drawn larger", at250, {1600, 800}, oriented.cacheKey(), 800},
        {"first time", {}, {200, 100}, 0, 250},
        {"a slider step smaller", at250, {190.5, 95}, at250.cacheKey(), 250},
        {"a step larger, within the room", at250, {249.2, 124}, at250.cacheKey(), 250},
        {"grown past it", at120, {121, 60.5}, 0, 152},
        {"shrunk below half", at250, {100, 50}, 0, 125},
        {"room capped at the thumbnail", at250, {700, 350}, 0, 800},
        {"nothing drawn", at250, {}, oriented.cacheKey(), 800},
    };
    for (const auto& c : cases) {
        const QImage pixels = CombineItems::previewPixels(oriented, c.current, c.drawn);
        EXPECT_EQ(std::max(pixels.width(), pixels.height()), c.longEdge) << c.name;
        if (c.sameAs) {
            EXPECT_EQ(pixels.cacheKey(), c.sameAs) << c.name;
        } else {
            EXPECT_NE(pixels.cacheKey(), c.current.cacheKey()) << c.name;
            // The sides are whole pixels, so the 2 : 1 shape holds approximately: 125 wide leaves
            // 62 or 63 high, a ratio of about 2.016 or 1.984.
            EXPECT_NEAR(double(pixels.width()) / pixels.height(), 2.0, 0.02) << c.name;
        }
    }
}

}  // namespace
