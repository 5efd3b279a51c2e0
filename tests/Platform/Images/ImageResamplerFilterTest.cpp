#include "Platform/Images/ImageResampler.h"

#include "Engine/EngineTestImages.h"

#include <gtest/gtest.h>

using namespace EngineTestImages;

namespace {

TEST(ImageResamplerFilterTest, BlurKeepsEdgeColoursWithoutFringe) {
    // A uniform picture stays exactly uniform up to its border: edge pixels repeat outwards.
    const QImage uniform = solid(60, 40, {200, 120, 40, 255});
    for (const double sigma : {4.0, 34.0, 48.0}) EXPECT_TRUE(samePixels(ImageResampler::gaussianBlur(uniform, sigma), uniform));
    // A step spreads over about three sigmas on each side and stays symmetric about it.
    const QImage step = make(200, 4, [](int x, int) { return x < 100 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255}; });
    const QImage blurred = ImageResampler::gaussianBlur(step, 10);
    EXPECT_EQ(pixelAt(blurred, 0, 2), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(blurred, 199, 2), (Pixel{255, 255, 255, 255}));
    EXPECT_NEAR(pixelAt(blurred, 99, 2).r + pixelAt(blurred, 100, 2).r, 255, 2);
    // One sigma from the step a Gaussian gives Φ(1) ≈ 0.84.
    EXPECT_NEAR(pixelAt(blurred, 110, 2).r, 0.84 * 255, 8);
    EXPECT_LT(pixelAt(blurred, 65, 2).r, 3);
}

TEST(ImageResamplerFilterTest, PixellateAveragesCellsOnAGridThroughTheOrigin) {
    const QImage image = make(12, 12, [](int x, int y) { return Pixel{x * 20, y * 20, 0, 255}; });
    // Cells of 4 with a corner at (6, 6): columns 2…5 form one cell, 0…1 a cut cell.
    const QImage cells = ImageResampler::pixellate(image, 4, QPointF(6, 6));
    EXPECT_EQ(pixelAt(cells, 2, 2), (Pixel{70, 70, 0, 255}));
    EXPECT_EQ(pixelAt(cells, 5, 5), (Pixel{70, 70, 0, 255}));
    EXPECT_EQ(pixelAt(cells, 0, 7), (Pixel{10, 150, 0, 255}));
    EXPECT_EQ(pixelAt(cells, 11, 11), (Pixel{210, 210, 0, 255}));
}

}  // namespace
