#include "Engine/ImageExportEngine.h"

#include "CWebPBridge/CWebPBridge.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/PngEncoder.h"
#include "Platform/Images/AvifCodec.h"
#include "Platform/Images/HeifCodec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace ImageExportEngine {
namespace {

double lossyQuality(double quality) { return std::clamp(quality, 0.1, 1.0); }

// Every pixel, unlike the sampled imageHasTransparency.
bool hasTranslucentPixel(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    const QImage pixels = ImageIOHelper::normalize(image);
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        // All alphas of a row at once: a branch per pixel keeps the loop from vectorising.
        const uchar* p = pixels.constScanLine(y) + 3;
        uchar all = 255;
        for (int x = 0; x < width; ++x) all &= p[4 * x];
        if (all != 255) return true;
    }
    return false;
}

// The same pixels without the alpha channel: what an opaque picture is written as, so encoders have
// a quarter less to compress and the file carries no channel that says nothing. Every alpha is
// full, so premultiplied or not the bytes already are the opaque format's: only the tag changes.
QImage withoutAlphaChannel(QImage image) {
    QImage::Format opaque = image.format();
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: opaque = QImage::Format_RGB32; break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: opaque = QImage::Format_RGBX8888; break;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied: opaque = QImage::Format_RGBX64; break;
    default: return image;
    }
    if (image.isDetached()) {
        image.reinterpretAsFormat(opaque);
        return image;
    }
    // Shared with the caller, whose picture outlives the encoding: a view of the same bytes, since
    // retagging a shared picture would copy it.
    QImage view(image.constBits(), image.width(), image.height(), image.bytesPerLine(), opaque);
    view.setColorSpace(image.colorSpace());
    view.setDotsPerMeterX(image.dotsPerMeterX());
    view.setDotsPerMeterY(image.dotsPerMeterY());
    for (const QString& key : image.textKeys()) view.setText(key, image.text(key));
    return view;
}

std::expected<QByteArray, ImageIOError> encodeWithQt(const QImage& image, const QByteArray& format,
                                                     std::optional<double> quality) {
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        return std::unexpected(ImageIOError::unsupportedFormat());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality) writer.setQuality(int(std::lround(lossyQuality(*quality) * 100)));
    if (!writer.write(image) || bytes.isEmpty()) return std::unexpected(ImageIOError::encodingFailed());
    return bytes;
}

std::expected<QByteArray, ImageIOError> fromCodec(const std::expected<QByteArray, CodecFailure>& encoded) {
    if (encoded) return *encoded;
    return std::unexpected(encoded.error() == CodecFailure::encoderMissing ? ImageIOError::unsupportedFormat()
                                                                           : ImageIOError::encodingFailed());
}

std::expected<QByteArray, ImageIOError> encodeWebP(const QImage& image, double quality, bool lossless) {
    const QImage pixels = ImageIOHelper::normalize(image);
    if (pixels.width() < 1 || pixels.height() < 1) return std::unexpected(ImageIOError::encodingFailed());
    const QByteArray straight = unpremultipliedRGBA(pixels);
    uint8_t* output = nullptr;
    const size_t size = korvane_webp_encode_rgba(reinterpret_cast<const uint8_t*>(straight.constData()), pixels.width(),
                                                 pixels.height(), 4 * pixels.width(), lossless ? 1 : 0, &output,
                                                 float(std::clamp(quality * 100.0, 10.0, 100.0)));
    if (size == 0 || output == nullptr) {
        korvane_webp_free(output);
        return std::unexpected(ImageIOError::encodingFailed());
    }
    QByteArray bytes(reinterpret_cast<const char*>(output), qsizetype(size));
    korvane_webp_free(output);
    return bytes;
}

}  // namespace

std::expected<EncodedImageResult, ImageIOError> encode(const QImage& image, const ExportOptions& options) {
    QImage source = image;
    // An opaque bitmap in the usual form is already what flattening would make: no full-size copy.
    std::optional<bool> translucent;
    if (ImageIOHelper::followsConvention(source)) translucent = hasTranslucentPixel(source);
    if ((options.format == ExportFormat::jpeg || !options.preserveTransparency) && translucent != false) {
        RGBAColor fill = options.backgroundFillColor.alpha > 0.01 ? options.backgroundFillColor : RGBAColor::white();
        // JPEG keeps no alpha: a translucent fill would leave premultiplied (darkened) colours.
        if (options.format == ExportFormat::jpeg) fill.alpha = 1;
        source = ImageIOHelper::flattenAlpha(source, fill);
        translucent.reset();
    }
    const bool opaque = source.hasAlphaChannel() && !(translucent ? *translucent : hasTranslucentPixel(source));
    // The spread PNG writer drops the channel while packing rows: a capture shared with the caller
    // is not copied just to change its format.
    std::optional<QByteArray> spread =
        options.format == ExportFormat::png ? PngEncoder::encode(source, opaque) : std::nullopt;
    if (opaque && !spread) source = withoutAlphaChannel(std::move(source));

    std::expected<QByteArray, ImageIOError> bytes;
    switch (options.format) {
    case ExportFormat::png: bytes = spread ? std::move(*spread) : encodeWithQt(source, "png", std::nullopt); break;
    case ExportFormat::jpeg: bytes = encodeWithQt(source, "jpeg", options.quality); break;
    case ExportFormat::tiff: bytes = encodeWithQt(source, "tiff", std::nullopt); break;
    case ExportFormat::webp: bytes = encodeWebP(source, options.quality, options.webpLossless); break;
    // An opaque picture needs no second (alpha) image in these containers.
    case ExportFormat::avif:
        bytes = fromCodec(AvifCodec::encode(source, lossyQuality(options.quality), hasTranslucentPixel(source)));
        break;
    case ExportFormat::heic:
        bytes = fromCodec(HeifCodec::encode(source, lossyQuality(options.quality), hasTranslucentPixel(source)));
        break;
    }
    if (!bytes) return std::unexpected(bytes.error());
    if (options.format == ExportFormat::png && options.pngQuantEnabled) {
        return compressWithPngQuant(*bytes, options.pngQuantQuality);
    }
    return EncodedImageResult{*bytes, std::nullopt, false, std::nullopt};
}

QByteArray unpremultipliedRGBA(const QImage& image) {
    const QImage pixels = ImageIOHelper::normalize(image);
    const int width = pixels.width();
    const int height = pixels.height();
    QByteArray packed(qsizetype(width) * height * 4, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        const uchar* in = pixels.constScanLine(y);
        uchar* out = reinterpret_cast<uchar*>(packed.data()) + qsizetype(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            const unsigned a = in[3];
            if (a == 255) {
                out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
            } else if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
            } else {
                // round(c × 255 / a), halves up, capped at 255.
                for (int c = 0; c < 3; ++c) out[c] = uchar(std::min(255u, (in[c] * 510u + a) / (2 * a)));
                out[3] = uchar(a);
            }
        }
    }
    return packed;
}

bool imageHasTransparency(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    const int width = image.width();
    const int height = image.height();
    if (width < 1 || height < 1) return false;
    // Only the samples are read; other pixel formats are not converted as a whole.
    const bool conventional = ImageIOHelper::followsConvention(image);
    const auto alphaAt = [&image, conventional](int x, int y) {
        return conventional ? image.constScanLine(y)[4 * x + 3] : qAlpha(image.pixel(x, y));
    };
    const int stepX = std::max(1, width / 160);
    const int stepY = std::max(1, height / 160);
    for (int y = 0; y < height; y += stepY) {
        for (int x = 0; x < width; x += stepX) {
            if (alphaAt(x, y) != 255) return true;
        }
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}}) {
        if (alphaAt(x, y) != 255) return true;
    }
    return false;
}

}  // namespace ImageExportEngine
