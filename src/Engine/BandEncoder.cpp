/*
 * Streams a picture into a device as PNG or JPEG while a producer callback delivers it in bands of
 * rows. Each band passes through a sink that flattens it if needed and hands it to the one writer
 * opened for the format; that writer is finished only after the producer reports every band made.
 * With palette compression the PNG collects in memory first, and the compressed result is what
 * reaches the device.
 */
#include "Engine/BandEncoder.h"

#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/PngBandWriter.h"
#include "Platform/Images/JpegBandWriter.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>
#include <optional>

namespace BandEncoder {

bool takes(ExportFormat format) { return format == ExportFormat::png || format == ExportFormat::jpeg; }

std::expected<EncodedImageResult, ImageIOError> encode(QIODevice& out, QSize size, bool mayBeTranslucent,
                                                       const ExportOptions& options,
                                                       const std::function<bool(const Sink&)>& produce) {
    if (!takes(options.format) || size.isEmpty()) return std::unexpected(ImageIOError::encodingFailed());
    const bool jpeg = options.format == ExportFormat::jpeg;
    // As the export engine flattens a whole picture: JPEG keeps no alpha, and a translucent fill
    // would leave premultiplied (darkened) colours there.
    std::optional<QColor> flattenOnto;
    // A PNG that keeps its transparency skips this, as does any picture known to be opaque.
    if (mayBeTranslucent && (jpeg || !options.preserveTransparency)) {
        // A background with alpha of 0.01 or less counts as no colour, and white takes its place.
        RGBAColor fill = options.backgroundFillColor.alpha > 0.01 ? options.backgroundFillColor : RGBAColor::white();
        if (jpeg) fill.alpha = 1;
        flattenOnto = fill.toQColor();
    }
    // A PNG flattened onto a half-transparent fill still has translucent pixels, so it keeps its
    // alpha channel; a fully opaque fill drops it.
    const bool alpha = mayBeTranslucent && (!flattenOnto || flattenOnto->alpha() < 255);
    // The convention's profile and resolution, as a whole picture carries them.
    const std::optional<QImage> metadata = ImageIOHelper::makeImage(1, 1);
    if (!metadata) return std::unexpected(ImageIOError::encodingFailed());

    // Palette compression takes the whole lossless file; everything else streams.
    const bool quantize = !jpeg && options.pngQuantEnabled;
    QByteArray lossless;
    QBuffer buffer(&lossless);
    if (quantize) buffer.open(QIODevice::WriteOnly);
    QIODevice& target = quantize ? static_cast<QIODevice&>(buffer) : out;
    // The device may already hold data, so the file size is the distance from here, not the final
    // position.
    const qint64 start = out.pos();
    std::optional<PngBandWriter> png;
    std::optional<JpegBandWriter> jpegWriter;
    if (jpeg) {
        // Quality 0.85 becomes 85; values below 0.1 are raised to 10.
        jpegWriter.emplace(target, size, int(std::lround(std::clamp(options.quality, 0.1, 1.0) * 100)), *metadata);
    } else {
        png.emplace(target, size, alpha, *metadata);
    }
    const bool made = produce([&](QImage& band) {
        if (flattenOnto) {
            QPainter painter(&band);
            // Puts the fill underneath the pixels already in the band; the default mode would
            // paint over them.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            painter.fillRect(band.rect(), *flattenOnto);
        }
        return jpeg ? jpegWriter->write(band) : png->write(band);
    });
    if (!made || !(jpeg ? jpegWriter->finish() : png->finish())) return std::unexpected(ImageIOError::encodingFailed());
    EncodedImageResult result;
    if (quantize) {
        result = ImageExportEngine::compressWithPngQuant(lossless, options.pngQuantQuality);
        // Frees the uncompressed file before the write, since the compressed bytes are held as
        // well.
        lossless = QByteArray();
        if (out.write(result.data) != result.data.size()) return std::unexpected(ImageIOError::encodingFailed());
        result.data = QByteArray();
    }
    result.fileByteCount = out.pos() - start;
    return result;
}

}  // namespace BandEncoder
