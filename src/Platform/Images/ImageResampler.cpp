#include "Platform/Images/ImageResampler.h"

#include <QColorSpace>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ImageResampler {
namespace {

constexpr QImage::Format pixelFormat = QImage::Format_RGBA8888_Premultiplied;

cv::Mat wrap(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

cv::Mat wrap(QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// Kernels with negative lobes can push a colour above its alpha, which is no valid premultiplied
// pixel; pull such colours back.
void clampToAlpha(QImage& image) {
    cv::parallel_for_(cv::Range(0, image.height()), [&image](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uchar* p = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x, p += 4) {
                const uchar a = p[3];
                p[0] = std::min(p[0], a);
                p[1] = std::min(p[1], a);
                p[2] = std::min(p[2], a);
            }
        }
    });
}

// The taps of one output sample along one axis: the first source index and normalised weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Lanczos-3 whose support widens with the shrink factor, so every source pixel contributes when
// shrinking. Taps past the border are dropped and the rest renormalised.
std::vector<Taps> lanczosTaps(int inputSize, int outputSize) {
    const double scale = double(inputSize) / outputSize;
    const double stretch = std::max(1.0, scale);
    const double support = 3.0 * stretch;
    std::vector<Taps> taps(static_cast<size_t>(outputSize));
    for (int i = 0; i < outputSize; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = std::max(0, int(std::ceil(centre - support)));
        const int last = std::min(inputSize - 1, int(std::floor(centre + support)));
        std::vector<double> weights;
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            weights.push_back(lanczos3((j - centre) / stretch));
            sum += weights.back();
        }
        Taps& t = taps[size_t(i)];
        t.first = first;
        for (const double w : weights) t.weights.push_back(float(sum != 0 ? w / sum : 0));
        if (t.weights.empty()) t.weights.push_back(1.0f);
    }
    return taps;
}

// Separable: each output row is first gathered vertically into a float row of the full source
// width, then horizontally into the output, so no intermediate image is kept.
void lanczosResize(const QImage& source, QImage& result) {
    const int inWidth = source.width();
    const std::vector<Taps> columns = lanczosTaps(inWidth, result.width());
    const std::vector<Taps> rows = lanczosTaps(source.height(), result.height());
    cv::parallel_for_(cv::Range(0, result.height()), [&](const cv::Range& range) {
        std::vector<float> line(size_t(inWidth) * 4);
        for (int y = range.start; y < range.end; ++y) {
            std::fill(line.begin(), line.end(), 0.0f);
            const Taps& vertical = rows[size_t(y)];
            float* acc = line.data();
            for (size_t k = 0; k < vertical.weights.size(); ++k) {
                const float w = vertical.weights[k];
                const uchar* in = source.constScanLine(vertical.first + int(k));
                for (int i = 0; i < inWidth * 4; ++i) acc[i] += w * float(in[i]);
            }
            uchar* out = result.scanLine(y);
            for (int x = 0; x < result.width(); ++x, out += 4) {
                const Taps& horizontal = columns[size_t(x)];
                float sum[4] = {0, 0, 0, 0};
                const float* from = acc + size_t(horizontal.first) * 4;
                for (size_t k = 0; k < horizontal.weights.size(); ++k, from += 4) {
                    const float w = horizontal.weights[k];
                    for (int c = 0; c < 4; ++c) sum[c] += w * from[c];
                }
                // Negative lobes may overshoot; keep a valid premultiplied pixel.
                const float alpha = std::clamp(std::round(sum[3]), 0.0f, 255.0f);
                for (int c = 0; c < 3; ++c) out[c] = uchar(std::clamp(std::round(sum[c]), 0.0f, alpha));
                out[3] = uchar(alpha);
            }
        }
    });
}

}  // namespace

QImage resize(const QImage& image, QSize target, Filter filter) {
    const QImage source = image.convertToFormat(pixelFormat);
    QImage result(target, pixelFormat);
    if (source.isNull() || result.isNull()) return {};
    cv::Mat output = wrap(result);
    if (filter == Filter::nearest) {
        cv::resize(wrap(source), output, output.size(), 0, 0, cv::INTER_NEAREST_EXACT);
        result.setColorSpace(source.colorSpace());
        return result;
    }
    if (filter == Filter::lanczos) {
        lanczosResize(source, result);
        result.setColorSpace(source.colorSpace());
        return result;
    }
    cv::Mat input = wrap(source);
    const cv::Size reduced(std::min(input.cols, 2 * target.width()), std::min(input.rows, 2 * target.height()));
    cv::Mat averaged;
    if (reduced != input.size()) {
        cv::resize(input, averaged, reduced, 0, 0, cv::INTER_AREA);
        input = averaged;
    }
    if (input.size() == output.size()) {
        input.copyTo(output);
    } else {
        cv::resize(input, output, output.size(), 0, 0, cv::INTER_CUBIC);
        clampToAlpha(result);
    }
    result.setColorSpace(source.colorSpace());
    return result;
}

QImage sharpenLuminance(const QImage& image, double sharpness, double radius) {
    QImage result = image.convertToFormat(pixelFormat);
    if (result.isNull()) return {};
    result.detach();
    const cv::Mat pixels = wrap(result);
    cv::Mat luma(pixels.size(), CV_32F);
    cv::parallel_for_(cv::Range(0, pixels.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* p = pixels.ptr<uchar>(y);
            float* l = luma.ptr<float>(y);
            for (int x = 0; x < pixels.cols; ++x, p += 4) l[x] = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        }
    });
    cv::Mat blurred;
    cv::GaussianBlur(luma, blurred, cv::Size(), radius, radius, cv::BORDER_REPLICATE);
    const float amount = float(sharpness);
    cv::parallel_for_(cv::Range(0, pixels.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uchar* p = result.scanLine(y);
            const float* l = luma.ptr<float>(y);
            const float* b = blurred.ptr<float>(y);
            for (int x = 0; x < pixels.cols; ++x, p += 4) {
                const float delta = amount * (l[x] - b[x]);
                const float alpha = p[3];
                for (int c = 0; c < 3; ++c) p[c] = uchar(std::clamp(std::round(p[c] + delta), 0.0f, alpha));
            }
        }
    });
    return result;
}

QImage rotate(const QImage& image, QSize canvas, double clockwiseDegrees, QColor fill) {
    const QImage source = image.convertToFormat(pixelFormat);
    QImage result(canvas, pixelFormat);
    if (source.isNull() || result.isNull()) return {};

    // Pixel centres sit at integer indices, so the centres are at (size − 1) / 2.
    const double radians = clockwiseDegrees * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double sourceX = (source.width() - 1) / 2.0;
    const double sourceY = (source.height() - 1) / 2.0;
    const double canvasX = (canvas.width() - 1) / 2.0;
    const double canvasY = (canvas.height() - 1) / 2.0;
    const cv::Matx23d forward(c, -s, canvasX - (c * sourceX - s * sourceY),  //
                              s, c, canvasY - (s * sourceX + c * sourceY));

    const QColor premultiplied = fill.toRgb();
    const double alpha = premultiplied.alphaF();
    const cv::Scalar border(std::round(premultiplied.redF() * alpha * 255), std::round(premultiplied.greenF() * alpha * 255),
                            std::round(premultiplied.blueF() * alpha * 255), std::round(alpha * 255));
    cv::Mat output = wrap(result);
    // Bilinear: OpenCV's vectorised path, and no overshoot past the alpha at transparent edges.
    cv::warpAffine(wrap(source), output, forward, output.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, border);
    result.setColorSpace(source.colorSpace());
    return result;
}

QImage pixellate(const QImage& image, double cellSize, QPointF gridOrigin) {
    QImage result = image.convertToFormat(pixelFormat);
    if (result.isNull() || !(cellSize >= 1)) return result;
    result.detach();
    // The cell of each column and row, taken at the pixel's centre.
    const auto cellsAlong = [cellSize](int count, double origin) {
        std::vector<int> cells(static_cast<size_t>(count));
        const int first = int(std::floor((0.5 - origin) / cellSize));
        for (int i = 0; i < count; ++i) cells[size_t(i)] = int(std::floor((i + 0.5 - origin) / cellSize)) - first;
        return cells;
    };
    const std::vector<int> columns = cellsAlong(result.width(), gridOrigin.x());
    const std::vector<int> rows = cellsAlong(result.height(), gridOrigin.y());
    const int columnCells = columns.back() + 1;
    // One band of rows per cell row: sum, then write the means back.
    std::vector<int> bandStart{0};
    for (int y = 1; y < result.height(); ++y) {
        if (rows[size_t(y)] != rows[size_t(y - 1)]) bandStart.push_back(y);
    }
    bandStart.push_back(result.height());
    cv::parallel_for_(cv::Range(0, int(bandStart.size()) - 1), [&](const cv::Range& bands) {
        std::vector<std::uint64_t> sums(size_t(columnCells) * 5);
        for (int band = bands.start; band < bands.end; ++band) {
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = bandStart[size_t(band)]; y < bandStart[size_t(band) + 1]; ++y) {
                const uchar* p = result.constScanLine(y);
                for (int x = 0; x < result.width(); ++x, p += 4) {
                    std::uint64_t* cell = &sums[size_t(columns[size_t(x)]) * 5];
                    for (int c = 0; c < 4; ++c) cell[c] += p[c];
                    ++cell[4];
                }
            }
            for (int y = bandStart[size_t(band)]; y < bandStart[size_t(band) + 1]; ++y) {
                uchar* p = result.scanLine(y);
                for (int x = 0; x < result.width(); ++x, p += 4) {
                    const std::uint64_t* cell = &sums[size_t(columns[size_t(x)]) * 5];
                    for (int c = 0; c < 4; ++c) p[c] = uchar((cell[c] + cell[4] / 2) / cell[4]);
                }
            }
        }
    });
    return result;
}

QImage gaussianBlur(const QImage& image, double sigma) {
    QImage result = image.convertToFormat(pixelFormat);
    if (result.isNull() || !(sigma > 0)) return result;
    result.detach();
    // Three box passes whose widths are the odd pair around the ideal width, mixed so that the
    // variance matches sigma² (W. Jarosz, "Fast image convolutions").
    const int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const int lowerCount = int(std::round((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
                                          (-4.0 * lower - 4)));
    cv::Mat pixels = wrap(result);
    cv::Mat scratch;
    for (int pass = 0; pass < passes; ++pass) {
        const int width = pass < lowerCount ? lower : upper;
        if (width <= 1) continue;
        cv::blur(pixels, scratch, cv::Size(width, width), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        scratch.copyTo(pixels);
    }
    return result;
}

}  // namespace ImageResampler
