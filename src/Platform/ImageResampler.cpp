/*
 * Resizes, sharpens and rotates images by letting OpenCV work directly on QImage memory. Each
 * operation first converts to 8-bit premultiplied RGBA, so that filtering does not blend in the
 * colour of transparent pixels, and returns a new image, or a null one when the conversion or
 * allocation fails. Large reductions are done in two stages, and steps that can overshoot are
 * followed or bounded by a limit at the pixel's alpha.
 */
#include "Platform/ImageResampler.h"

#include <QColorSpace>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace ImageResampler {
namespace {

constexpr QImage::Format pixelFormat = QImage::Format_RGBA8888_Premultiplied;

// The Mat borrows the image's memory and must not outlive it. This one is for reading only:
// constBits() does not detach, so a write would show up in other images that share the pixels.
cv::Mat wrap(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

// bits() detaches first, so writes through the Mat reach this image alone.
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

int interpolation(Filter filter) {
    switch (filter) {
    case Filter::lanczos: return cv::INTER_LANCZOS4;
    case Filter::cubic: return cv::INTER_CUBIC;
    case Filter::nearest: return cv::INTER_NEAREST_EXACT;
    }
    return cv::INTER_CUBIC;
}

}  // namespace

QImage resize(const QImage& image, QSize target, Filter filter) {
    const QImage source = image.convertToFormat(pixelFormat);
    QImage result(target, pixelFormat);
    if (source.isNull() || result.isNull()) return {};
    // OpenCV keeps an output that already has the right size and type, so the pixels land in
    // result without a copy.
    cv::Mat output = wrap(result);
    // Nearest picks whole source pixels, so it needs neither the averaging stage nor the clamp.
    if (filter == Filter::nearest) {
        cv::resize(wrap(source), output, output.size(), 0, 0, interpolation(filter));
        result.setColorSpace(source.colorSpace());
        return result;
    }
    cv::Mat input = wrap(source);
    // OpenCV's cubic and Lanczos kernels do not widen when shrinking and would skip source pixels.
    // Area averaging therefore brings each side down to at most twice the target first: 4000 ×
    // 3000 to 500 × 375 goes through 1000 × 750. A side already within twice the target stays as
    // it is.
    const cv::Size reduced(std::min(input.cols, 2 * target.width()), std::min(input.rows, 2 * target.height()));
    cv::Mat averaged;
    if (reduced != input.size()) {
        cv::resize(input, averaged, reduced, 0, 0, cv::INTER_AREA);
        input = averaged;
    }
    // Averaging stops at twice the target, so equal sizes mean the source had the target size from
    // the start and needs no filter.
    if (input.size() == output.size()) {
        input.copyTo(output);
    } else {
        cv::resize(input, output, output.size(), 0, 0, interpolation(filter));
        clampToAlpha(result);
    }
    result.setColorSpace(source.colorSpace());
    return result;
}

QImage sharpenLuminance(const QImage& image, double sharpness, double radius) {
    QImage result = image.convertToFormat(pixelFormat);
    if (result.isNull()) return {};
    // If the image already has the working format, the conversion shares its pixels. Detaching
    // here keeps the caller's image unchanged and spares the worker threads a detach in
    // scanLine().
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
    // The empty kernel size makes OpenCV derive it from the radius, used as sigma, so the radius
    // has to be above zero.
    cv::GaussianBlur(luma, blurred, cv::Size(), radius, radius, cv::BORDER_REPLICATE);
    const float amount = float(sharpness);
    cv::parallel_for_(cv::Range(0, pixels.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uchar* p = result.scanLine(y);
            const float* l = luma.ptr<float>(y);
            const float* b = blurred.ptr<float>(y);
            for (int x = 0; x < pixels.cols; ++x, p += 4) {
                // Unsharp mask on brightness: luma 120 over a blurred 100 at sharpness 0.5 adds 10
                // to red, green and blue alike, which keeps their differences. Alpha is the upper
                // bound, so the pixel stays validly premultiplied.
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
    // Rotates about the source centre and moves that centre onto the canvas centre; what falls
    // outside the canvas is cut off. With y pointing down, 90° takes an offset of (1, 0) to (0,
    // 1), from right to below, which is clockwise. warpAffine inverts this matrix itself.
    const cv::Matx23d forward(c, -s, canvasX - (c * sourceX - s * sourceY),  //
                              s, c, canvasY - (s * sourceX + c * sourceY));

    const QColor premultiplied = fill.toRgb();
    const double alpha = premultiplied.alphaF();
    // The border has to be premultiplied like the pixels it blends with: red at alpha 128 becomes
    // (128, 0, 0, 128).
    const cv::Scalar border(std::round(premultiplied.redF() * alpha * 255), std::round(premultiplied.greenF() * alpha * 255),
                            std::round(premultiplied.blueF() * alpha * 255), std::round(alpha * 255));
    cv::Mat output = wrap(result);
    // Bilinear: OpenCV's vectorised path, and no overshoot past the alpha at transparent edges.
    cv::warpAffine(wrap(source), output, forward, output.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, border);
    result.setColorSpace(source.colorSpace());
    return result;
}

}  // namespace ImageResampler
