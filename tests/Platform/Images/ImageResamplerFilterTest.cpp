#include "Platform/Images/ImageResampler.h"

#include "Engine/EngineTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace EngineTestImages;

namespace {

TEST(ImageResamplerFilterTest, BlurKeepsEdgeColoursWithoutFringe) {
    // A uniform picture stays exactly uniform up to its border: edge pixels repeat outwards.
    const QImage uniform = solid(60, 40, {200, 120, 40, 255});
    for (const double sigma : {4.0, 34.0, 48.0})
        EXPECT_TRUE(samePixels(ImageResampler::gaussianBlur(uniform, sigma), uniform));
    // A step spreads over about three sigmas on each side and stays symmetric about it.
    const QImage step = make(200, 4, [](int x, int) {
        return x < 100 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
    });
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

// Plain double-precision Lanczos-3, widened by the shrink factor, taps past the border dropped and
// the rest renormalised: what the fast resampler must agree with.
std::vector<std::vector<std::pair<int, double>>> referenceTaps(int in, int out) {
    const double scale = double(in) / out;
    const double stretch = std::max(1.0, scale);
    std::vector<std::vector<std::pair<int, double>>> taps(static_cast<std::size_t>(out));
    for (int i = 0; i < out; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        double sum = 0;
        for (int j = std::max(0, int(std::ceil(centre - 3 * stretch)));
             j <= std::min(in - 1, int(std::floor(centre + 3 * stretch))); ++j) {
            const double x = std::abs(j - centre) / stretch;
            const double w = x < 1e-9 ? 1.0
                             : x >= 3 ? 0.0
                                      : 3 * std::sin(M_PI * x) * std::sin(M_PI * x / 3) / (M_PI * M_PI * x * x);
            taps[std::size_t(i)].emplace_back(j, w);
            sum += w;
        }
        for (auto& tap : taps[std::size_t(i)]) tap.second /= sum;
    }
    return taps;
}

TEST(ImageResamplerFilterTest, LanczosAgreesWithAPlainTwoPassSum) {
    std::mt19937 random(11);
    // Noise with translucent pixels: every tap and every lobe counts; premultiplied colours. Sources
    // narrower than the kernel (fewer pixels than taps, a single one) as well as wide shrinks.
    for (const QSize size : {QSize(211, 157), QSize(7, 5), QSize(3, 40), QSize(1, 1)}) {
        const QImage source = make(size.width(), size.height(), [&random](int, int) {
            const int a = int(random() % 256);
            return Pixel{int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a};
        });
        for (const QSize target : {QSize(53, 39), QSize(13, 61), QSize(211, 20), QSize(300, 170), QSize(1, 1)}) {
            const QImage result = ImageResampler::resize(source, target, ImageResampler::Filter::lanczos);
            ASSERT_EQ(result.size(), target);
            const auto columns = referenceTaps(source.width(), target.width());
            const auto rows = referenceTaps(source.height(), target.height());
            int worst = 0;
            for (int y = 0; y < target.height(); ++y) {
                for (int x = 0; x < target.width(); ++x) {
                    double sum[4] = {0, 0, 0, 0};
                    for (const auto& [sy, wy] : rows[std::size_t(y)]) {
                        for (const auto& [sx, wx] : columns[std::size_t(x)]) {
                            const Pixel p = pixelAt(source, sx, sy);
                            const double w = wx * wy;
                            sum[0] += w * p.r, sum[1] += w * p.g, sum[2] += w * p.b, sum[3] += w * p.a;
                        }
                    }
                    const double alpha = std::clamp(std::round(sum[3]), 0.0, 255.0);
                    const Pixel expected{int(std::clamp(std::round(sum[0]), 0.0, alpha)),
                                         int(std::clamp(std::round(sum[1]), 0.0, alpha)),
                                         int(std::clamp(std::round(sum[2]), 0.0, alpha)), int(alpha)};
                    const Pixel got = pixelAt(result, x, y);
                    worst = std::max({worst, std::abs(got.r - expected.r), std::abs(got.g - expected.g),
                                      std::abs(got.b - expected.b), std::abs(got.a - expected.a)});
                }
            }
            EXPECT_LE(worst, 1) << size.width() << "x" << size.height() << " to " << target.width() << "x"
                                << target.height();
        }
    }
}

TEST(ImageResamplerFilterTest, MapOntoPlacesTheStepWhereThePlacementPutsIt) {
    // A black-to-white step in the middle of the picture lands at placement.left + half its width,
    // fractions included, whether shrunk (box first, then the filter) or enlarged.
    struct Case {
        const char* name;
        int sourceWidth;
        QRectF placement;
        ImageResampler::Filter filter;
    };
    const Case cases[] = {
        {"shrunk ten times, cubic", 4000, QRectF(3.5, 0, 400, 4), ImageResampler::Filter::cubic},
        {"shrunk three times, linear", 1200, QRectF(-20.25, 0, 400, 4), ImageResampler::Filter::linear},
        {"enlarged four times, linear", 100, QRectF(10.5, 0, 400, 4), ImageResampler::Filter::linear},
        {"enlarged, cubic", 100, QRectF(0.75, 0, 250, 4), ImageResampler::Filter::cubic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage step = make(c.sourceWidth, 8, [&](int x, int) {
            return x < c.sourceWidth / 2 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
        });
        const QRect area(0, 0, 300, 4);
        const QImage mapped = ImageResampler::mapOnto(step, c.placement, area, c.filter);
        ASSERT_EQ(mapped.size(), area.size());
        EXPECT_EQ(mapped.format(), step.format());
        const double edge = c.placement.center().x();
        // Where the step is, to a fraction of a pixel: the white from it to the area's end.
        double white = 0;
        for (int x = 0; x < area.width(); ++x) white += pixelAt(mapped, x, 1).r / 255.0;
        EXPECT_NEAR(area.width() - white, edge, 0.75);
        const int at = int(std::floor(edge));
        EXPECT_LE(pixelAt(mapped, at - 3, 1).r, 3);
        EXPECT_GE(pixelAt(mapped, at + 4, 1).r, 252);
        EXPECT_EQ(pixelAt(mapped, 0, 1).a, 255);
    }
    // Placed at its own size on whole pixels: the same pixels.
    const QImage image = make(30, 20, [](int x, int y) { return Pixel{x * 8, y * 12, 90, 255}; });
    EXPECT_TRUE(samePixels(
        ImageResampler::mapOnto(image, QRectF(5, 7, 30, 20), QRect(5, 7, 30, 20), ImageResampler::Filter::cubic),
        image));
    EXPECT_TRUE(ImageResampler::mapOnto(image, QRectF(0, 0, 30, 20), QRect(), ImageResampler::Filter::cubic).isNull());
    // A kept bitmap of another size is refused and left as it was.
    QImage other(31, 20, image.format());
    other.fill(Qt::magenta);
    EXPECT_FALSE(ImageResampler::mapOnto(image, QRectF(5, 7, 30, 20), QRect(5, 7, 30, 20),
                                         ImageResampler::Filter::cubic, other));
    EXPECT_EQ(other.pixel(30, 19), QColor(Qt::magenta).rgba());
}

TEST(ImageResamplerFilterTest, LinearMapOntoIsBilinearOnAThirtySecondGrid) {
    // Each output pixel samples its centre's source position rounded to 1/32 of a pixel, mixes the 2 × 2 pixels
    // there (indices clamped to the picture) by the products of the fractions, and rounds: the integers of
    // OpenCV's bilinear warp. The placements are dyadic, so every position is exact (some halfway between two 32nds);
    // odd widths and areas past the placement reach the tails and the clamped edges.
    struct Case {
        QSize source;
        QRectF placement;
        QRect area;
    };
    const Case cases[] = {
        {{48, 40}, QRectF(-3.25, 2.5, 64, 80), QRect(-6, 0, 71, 85)},
        {{70, 52}, QRectF(1.1875, -0.375, 40, 26), QRect(0, 0, 43, 25)},
        {{9, 7}, QRectF(0.5, 0.625, 72, 56), QRect(0, 0, 74, 57)},
        {{203, 3}, QRectF(-10.5, 0, 406, 6), QRect(0, 0, 380, 6)},
    };
    std::mt19937 random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.width());
        const QImage source = make(c.source.width(), c.source.height(), [&random](int, int) {
            const int a = random() % 3 == 0 ? int(random() % 256) : 255;
            return Pixel{int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a};
        });
        const QImage mapped = ImageResampler::mapOnto(source, c.placement, c.area, ImageResampler::Filter::linear);
        ASSERT_EQ(mapped.size(), c.area.size());
        // Into a kept bitmap: every pixel replaced by the same.
        QImage into(c.area.size(), source.format());
        into.fill(Qt::magenta);
        ASSERT_TRUE(ImageResampler::mapOnto(source, c.placement, c.area, ImageResampler::Filter::linear, into));
        EXPECT_TRUE(samePixels(into, mapped));
        const double sx = c.source.width() / c.placement.width();
        const double sy = c.source.height() / c.placement.height();
        // The tap below the position and its weight, in 1/32.
        const auto tap = [](double position) {
            const int q = int(std::floor(position * 32 + 0.5));
            return std::pair(q >> 5, q & 31);
        };
        int mismatches = 0;
        for (int y = 0; y < c.area.height(); ++y) {
            const auto [iy, fy] = tap((c.area.top() + y + 0.5 - c.placement.top()) * sy - 0.5);
            const int rows[2] = {std::clamp(iy, 0, c.source.height() - 1),
                                 std::clamp(iy + 1, 0, c.source.height() - 1)};
            for (int x = 0; x < c.area.width(); ++x) {
                const auto [ix, fx] = tap((c.area.left() + x + 0.5 - c.placement.left()) * sx - 0.5);
                const int columns[2] = {std::clamp(ix, 0, c.source.width() - 1),
                                        std::clamp(ix + 1, 0, c.source.width() - 1)};
                const int wx[2] = {32 - fx, fx};
                const int wy[2] = {32 - fy, fy};
                int sum[4] = {512, 512, 512, 512};
                for (int j = 0; j < 2; ++j) {
                    for (int i = 0; i < 2; ++i) {
                        const Pixel p = pixelAt(source, columns[i], rows[j]);
                        const int w = wx[i] * wy[j];
                        sum[0] += w * p.r, sum[1] += w * p.g, sum[2] += w * p.b, sum[3] += w * p.a;
                    }
                }
                const Pixel expected{sum[0] >> 10, sum[1] >> 10, sum[2] >> 10, sum[3] >> 10};
                if (!(pixelAt(mapped, x, y) == expected) && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
