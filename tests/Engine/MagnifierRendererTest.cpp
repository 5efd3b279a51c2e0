#include "Engine/MagnifierRenderer.h"

#include "Engine/Editor/AnnotationDrawingTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestImages;
using namespace AnnotationDrawingTestKit;
using AnnotationKinds::Magnifier;

namespace {

constexpr RGBAColor green{0, 1, 0, 1};

Magnifier loupe(QPointF center, double radius, double zoom, bool rounded = false) {
    return {center, radius, zoom, rounded, green, 2, false};
}

// One-pixel checkerboard: black and white alternate.
QImage checkerboard(int size) {
    return make(size, size, [](int x, int y) { return (x + y) % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255}; });
}

TEST(MagnifierRendererTest, NearestNeighbourFromThreeTimesOn) {
    const QImage board = checkerboard(200);
    const auto mixedPixels = [&](double zoom) {
        const QImage result = draw(board, {item(loupe({100, 100}, 40, zoom))});
        int mixed = 0;
        for (int y = 80; y < 120; ++y) {
            for (int x = 80; x < 120; ++x) {
                const int r = pixelAt(result, x, y).r;
                mixed += r > 10 && r < 245;
            }
        }
        return mixed;
    };
    EXPECT_EQ(mixedPixels(3), 0);
    EXPECT_EQ(mixedPixels(4), 0);
    EXPECT_GT(mixedPixels(2.5), 400);
    // Crisp blocks of 4 pixels at 4×, aligned on the frame.
    const QImage four = draw(board, {item(loupe({100, 100}, 40, 4))});
    EXPECT_EQ(pixelAt(four, 100, 100), pixelAt(four, 103, 100));
    EXPECT_NE(pixelAt(four, 100, 100), pixelAt(four, 104, 100));
}

TEST(MagnifierRendererTest, ZoomBelowOneShowsTheAreaAtItsOwnSize) {
    const QImage base = distinct(120, 120);
    for (const double zoom : {0.5, 1.0, std::nan("")}) {
        const QImage result = draw(base, {item(loupe({60, 60}, 30, zoom))});
        EXPECT_EQ(pixelAt(result, 55, 62), pixelAt(base, 55, 62)) << zoom;
    }
}

TEST(MagnifierRendererTest, SampleOutsideThePictureShowsTheDarkBacking) {
    // A target enlarging a source at the picture's corner: the sample (−15 … 25) leaves the picture
    // up and left, and the enlarged rest keeps its place (from x = 110 + 2·15 on).
    AnnotationItem source = item(loupe({5, 5}, 30, 2));
    AnnotationItem target = item(loupe({150, 100}, 40, 2));
    target.magnifierSourceID = source.id;
    const QImage result = draw(white(200, 150), {source, target});
    EXPECT_EQ(pixelAt(result, 125, 100), (Pixel{31, 33, 38, 255}));
    EXPECT_EQ(pixelAt(result, 150, 75), (Pixel{31, 33, 38, 255}));
    EXPECT_EQ(pixelAt(result, 160, 120), (Pixel{255, 255, 255, 255}));
}

TEST(MagnifierRendererTest, LinkedMagnifiersJoinWhenApartAndSourcesOnlyOutline) {
    const QImage base = solid(300, 120, {255, 255, 255, 255});
    AnnotationItem source = item(loupe({60, 60}, 30, 2));
    AnnotationItem target = item(Magnifier{{240, 60}, 40, 2, false, {1, 0, 0, 1}, 6, false});
    target.magnifierSourceID = source.id;
    const QImage linked = draw(base, {source, target});
    // The line runs from the source's edge (x = 90) to the target's (x = 200), red, 3 wide.
    EXPECT_EQ(pixelAt(linked, 150, 60), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(linked, 150, 62).g, 255);
    // The source is an outline only: its centre shows the picture, its ring the green border.
    EXPECT_EQ(pixelAt(linked, 60, 60), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(linked, 60, 30).r, 0);

    // Overlapping frames get no line.
    target.kind = Magnifier{{120, 60}, 40, 2, false, {1, 0, 0, 1}, 6, false};
    EXPECT_NE(pixelAt(draw(base, {source, target}), 95, 60), (Pixel{255, 0, 0, 255}));
    // With the linking magnifier hidden the source is a full magnifier again, without a line.
    target.kind = Magnifier{{240, 60}, 40, 2, false, {1, 0, 0, 1}, 6, false};
    const QImage hidden = draw(solid(300, 120, {0, 0, 255, 255}), {source, target}, 0.5, target.id);
    EXPECT_EQ(pixelAt(hidden, 150, 60), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(hidden, 240, 60), (Pixel{0, 0, 255, 255}));
}

TEST(MagnifierRendererTest, LinkedMagnifierEnlargesTheSourceArea) {
    // Red square under the source; the target elsewhere shows it enlarged.
    const QImage base = make(300, 120, [](int x, int y) {
        return std::abs(x - 60) < 5 && std::abs(y - 60) < 5 ? Pixel{255, 0, 0, 255} : Pixel{255, 255, 255, 255};
    });
    AnnotationItem source = item(loupe({60, 60}, 30, 2));
    AnnotationItem target = item(loupe({240, 60}, 40, 4));
    target.magnifierSourceID = source.id;
    const QImage result = draw(base, {source, target});
    EXPECT_EQ(pixelAt(result, 240 + 15, 60), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(result, 240 + 25, 60), (Pixel{255, 255, 255, 255}));
}

TEST(MagnifierRendererTest, EdgeDistanceOfCircleAndRoundedSquare) {
    EXPECT_DOUBLE_EQ(MagnifierRenderer::edgeDistance(50, {1, 0}, false), 50);
    EXPECT_NEAR(MagnifierRenderer::edgeDistance(50, {1, 0}, true), 50, 0.01);
    const QPointF diagonal(M_SQRT1_2, M_SQRT1_2);
    // Along the diagonal the corner arc (radius 14 around (36, 36)) is met at 36·√2 + 14.
    EXPECT_NEAR(MagnifierRenderer::edgeDistance(50, diagonal, true), 36 * M_SQRT2 + 14, 0.02);
    const double d = MagnifierRenderer::edgeDistance(50, diagonal, true);
    EXPECT_GE(d, 50);
    EXPECT_LE(d, 1.415 * 50);
}

}  // namespace
