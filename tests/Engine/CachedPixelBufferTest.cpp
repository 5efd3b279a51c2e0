/*
 * Checks how single pixels, patches and edges are read from small in-memory images, where a
 * fractional point means the pixel whose square contains it. CachedPixelBuffer::make wraps an
 * image once and the buffer is then queried, while ColorSampler and SmartRulerEngine take the
 * image with the call. The pictures are computed from simple formulas, so expected values can be
 * worked out by hand. A point or image that cannot be read gives an empty result.
 */
#include "Engine/CachedPixelBuffer.h"
#include "Engine/ColorSampler.h"
#include "Engine/Editor/SmartRulerEngine.h"

#include "EngineTestImages.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestImages;

namespace {

// Stored bytes are premultiplied, so a channel comes back as byte · 255 / alpha: 32 · 255 / 128 =
// 63.75 gives 64, and 10 · 255 / 100 = 25.5 gives 26. With alpha 0 there is nothing to divide by
// and the colour is all zero.
TEST(CachedPixelBufferTest, SampleUnpremultipliesAndRoundsHalfAway) {
    struct Case {
        Pixel stored;
        SampledPixelColor expected;
    };
    const Case cases[] = {
        {{64, 32, 0, 128}, {128, 64, 0, 128, 1, 2}},     // 127.5 rounds up
        {{200, 10, 10, 100}, {255, 26, 26, 100, 1, 2}},  // a byte above alpha is clamped
        {{0, 0, 0, 0}, {0, 0, 0, 0, 1, 2}},
        {{9, 8, 7, 255}, {9, 8, 7, 255, 1, 2}},
    };
    for (const Case& c : cases) {
        // The rest of the image holds another value than the stored pixel, so landing on a
        // neighbour of (1, 2) would fail the comparison.
        QImage image = solid(3, 3, {1, 1, 1, 255});
        setPixel(image, 1, 2, c.stored);
        EXPECT_EQ(CachedPixelBuffer::make(image)->sample({1.99, 2.5}), c.expected) << c.stored;
        EXPECT_EQ(ColorSampler::sample(image, {1.99, 2.5}), c.expected) << c.stored;
    }
    const auto buffer = CachedPixelBuffer::make(distinct(8, 4));
    // Truncating toward zero would turn -0.5 into column 0 and accept the point; rounding down
    // gives -1, which is outside.
    EXPECT_FALSE(buffer->sample({-0.5, 3}));
    EXPECT_EQ(buffer->sample({7.99, 0})->x, 7);
    EXPECT_FALSE(ColorSampler::sample(QImage(), {0, 0}));
    EXPECT_FALSE(SmartRulerEngine::detectEdges(QImage(), {0, 0}, 0.5));
    // Radius 2 gives 2 · 2 + 1 = 5 pixels a side, even here where the patch begins at column -1.
    EXPECT_EQ(ColorSampler::patchImage(distinct(8, 4), {1, 1}, 2)->size(), QSize(5, 5));
}

TEST(CachedPixelBufferTest, PatchCopiesStoredBytesAndMarksOutsideDark) {
    const QImage image = distinct(20, 10);
    const auto buffer = CachedPixelBuffer::make(image);
    ASSERT_TRUE(buffer);
    const QImage single = *buffer->patchImage({3.7, 4.2}, 0);
    EXPECT_EQ(single.size(), QSize(1, 1));
    EXPECT_EQ(pixelAt(single, 0, 0), pixelAt(image, 3, 4));

    // Patch index i shows image index i - 5: index 4 is image -1, index 5 is image 0, and (10, 7)
    // is image pixel (5, 2).
    const QImage corner = *buffer->patchImage({0, 0}, 5);
    ASSERT_EQ(corner.size(), QSize(11, 11));
    const Pixel dark{20, 21, 26, 255};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(pixelAt(corner, i, 4), dark);  // the five rows above the image
        EXPECT_EQ(pixelAt(corner, 4, i), dark);  // the five columns left of it
    }
    EXPECT_EQ(pixelAt(corner, 5, 5), pixelAt(image, 0, 0));
    EXPECT_EQ(pixelAt(corner, 10, 7), pixelAt(image, 5, 2));
    EXPECT_FALSE(buffer->patchImage({0, 0}, -1));
    // Premultiplied bytes are copied as they are.
    const auto half = CachedPixelBuffer::make(solid(2, 2, {64, 32, 0, 128}));
    EXPECT_EQ(pixelAt(*half->patchImage({1, 1}, 0), 0, 0), (Pixel{64, 32, 0, 128}));
}

TEST(CachedPixelBufferTest, EdgesOfUniformImageReachTheBorders) {
    // Right and bottom edges are exclusive boundaries: columns 0 to 29 give 0 and 30, so a span is
    // a plain difference and an image one pixel wide still measures 1.
    const auto buffer = CachedPixelBuffer::make(solid(30, 12, {10, 20, 30, 255}));
    const SmartRulerMeasurement m = *buffer->detectSmartRulerEdges({7.5, 3.9}, 0.5);
    EXPECT_EQ(m, (SmartRulerMeasurement{QPointF(7, 3), 0, 30, 0, 12}));
    EXPECT_EQ(m.horizontalSpan(), 30);
    EXPECT_EQ(m.verticalSpan(), 12);
    EXPECT_EQ(m.horizontalStart(), QPointF(0, 3));
    EXPECT_EQ(m.verticalEnd(), QPointF(7, 12));
    const auto narrow = CachedPixelBuffer::make(solid(1, 5, {0, 0, 0, 255}));
    EXPECT_EQ(narrow->detectSmartRulerEdges({0, 2}, 1)->horizontalSpan(), 1);
}

TEST(CachedPixelBufferTest, ThresholdFollowsSensitivityAndComparesWithTheSeed) {
    // Columns step by one grey level each from the seed at x = 0: a run ends where the drift from
    // the seed exceeds the threshold (74 at 0 and 0.01, 38 at 0.5, 1 at 1 and above).
    const QImage ramp = make(120, 3, [](int x, int) { return Pixel{x, x, x, 255}; });
    const auto buffer = CachedPixelBuffer::make(ramp);
    // The last column within the threshold belongs to the run, so the edge is one past it: 38
    // gives 39. Comparing neighbours instead would see a step of 1 throughout and run on to the
    // border at 120. Sensitivity 2 acts like 1, and NaN like 0.
    const std::pair<double, double> cases[] = {{0, 75}, {0.01, 75}, {0.5, 39}, {1, 2}, {2, 2}, {std::nan(""), 75}};
    for (const auto& [sensitivity, right] : cases) {
        EXPECT_EQ(buffer->detectSmartRulerEdges({0, 1}, sensitivity)->rightEdgeX, right) << sensitivity;
    }
    // A seed whose right neighbour differs: the run is the seed alone on that side.
    const QImage step = make(10, 10, [](int x, int) {
        return x < 5 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
    });
    const SmartRulerMeasurement m = *CachedPixelBuffer::make(step)->detectSmartRulerEdges({4, 4}, 0.5);
    EXPECT_EQ(m.leftEdgeX, 0);
    EXPECT_EQ(m.rightEdgeX, 5);
    EXPECT_EQ(m.horizontalSpan(), 5);
}

TEST(CachedPixelBufferTest, ScreenLayoutReadsAsItsRgbaConversion) {
    // A frozen screen comes as Format_RGB32 (B, G, R, A bytes): read in place, it must answer as
    // the same picture converted to the bitmap convention.
    const QImage rgba = make(12, 9, [](int x, int y) { return Pixel{20 * x, 25 * y, 7 * x + 3 * y, 255}; });
    QImage screen = rgba.convertToFormat(QImage::Format_RGB32);
    screen.setColorSpace(QColorSpace::SRgb);
    const auto inPlace = CachedPixelBuffer::make(screen);
    const auto converted = CachedPixelBuffer::make(rgba);
    ASSERT_TRUE(inPlace && converted);
    const QPointF points[] = {{0, 0}, {5.5, 3.2}, {11.9, 8.9}, {-1, 2}};
    // At (-1, 2) the sample and the edges are empty for both buffers, but the patch must exist:
    // with radius 3 it spans columns -4 to 2 and still overlaps the image.
    for (const QPointF& p : points) {
        EXPECT_EQ(inPlace->sample(p), converted->sample(p)) << p.x() << ',' << p.y();
        EXPECT_EQ(*inPlace->patchImage(p, 3), *converted->patchImage(p, 3)) << p.x() << ',' << p.y();
        EXPECT_EQ(inPlace->detectSmartRulerEdges(p, 0.9), converted->detectSmartRulerEdges(p, 0.9));
    }
}

TEST(CachedPixelBufferTest, PointsOutsideTheBufferGiveNothing) {
    const auto buffer = CachedPixelBuffer::make(solid(4, 4, {1, 2, 3, 255}));
    // Upper bounds are exclusive: 4 is out, while 3.99 is still column 3. NaN and infinity have to
    // be refused before a conversion to int, which C++ leaves undefined for them.
    const QPointF outside[] = {{-0.5, 3}, {4, 0}, {0, 4}, {std::nan(""), 1}, {1, INFINITY}};
    for (const QPointF& p : outside) EXPECT_FALSE(buffer->detectSmartRulerEdges(p, 0.5)) << p.x() << ',' << p.y();
    EXPECT_TRUE(buffer->detectSmartRulerEdges({3.99, 0}, 0.5));
    EXPECT_FALSE(CachedPixelBuffer::make(QImage()));
}

}  // namespace
