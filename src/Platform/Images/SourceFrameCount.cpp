/*
 * Chooses a library by the file's first 64 bytes: libavif for AVIF, asked first, then libheif for
 * HEIF, and Qt's reader for the rest. The chosen path opens the file again by itself, and its
 * failures end as 1.
 */
#include "Platform/Images/SourceFrameCount.h"

#include "Platform/Images/AvifCodec.h"
#include "Platform/Images/HeifCodec.h"

#include <QFile>
#include <QImageReader>

#include <avif/avif.h>
#include <libheif/heif.h>

#include <memory>

namespace {

int avifFrames(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<avifDecoder, decltype(&avifDecoderDestroy)> decoder(avifDecoderCreate(), avifDecoderDestroy);
    // The decoder reads from `bytes` without copying them, so the buffer is declared first and
    // outlives it. Parsing reads the container alone, which is enough for imageCount; no frame is
    // decoded.
    if (!decoder ||
        avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                               size_t(bytes.size())) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK) {
        return 1;
    }
    return std::max(1, decoder->imageCount);
}

int heifImages(const QString& path) {
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    if (!context) return 1;
    const QByteArray encodedPath = QFile::encodeName(path);
    if (heif_context_read_from_file(context.get(), encodedPath.constData(), nullptr).code != heif_error_Ok) return 1;
    return std::max(1, heif_context_get_number_of_top_level_images(context.get()));
}

}  // namespace

namespace SourceFrameCount {

int count(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray head = file.read(64);
    file.close();
    if (AvifCodec::looksLikeAvif(head)) return avifFrames(path);
    if (HeifCodec::looksLikeHeif(head)) return heifImages(path);
    QImageReader reader(path);
    // Qt gives 0 where a format cannot tell its count and -1 on an error; both become 1.
    return std::max(1, reader.imageCount());
}

}  // namespace SourceFrameCount
