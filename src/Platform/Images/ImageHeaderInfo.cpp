/*
 * Identifies an image file by its content and fills in what its header tells. The first 64 KiB go
 * through the signature tests in turn, and the first match picks the reader: libavif and libheif
 * open the path themselves, JPEG XL and ASTC are read from the bytes already loaded, and the rest
 * goes to Qt. Once a format is recognised the result is returned even if its details cannot be
 * read; those fields then keep their defaults.
 */
#include "Platform/Images/ImageHeaderInfo.h"

#include "Platform/Images/AstcReader.h"
#include "Platform/Images/AvifCodec.h"
#include "Platform/Images/HeifCodec.h"
#include "Platform/Images/JxlReader.h"
#include "Platform/Images/QtImageDecoder.h"
#include "Platform/Images/RegularFile.h"
#include "Platform/Images/SourceFrameCount.h"

#include <QFile>
#include <QImageReader>

#include <avif/avif.h>
#include <libheif/heif.h>

#include <memory>

namespace {

// Enough of the file to recognise every format and read the headers Qt needs.
constexpr qint64 headBytes = 64 * 1024;
// Upper limit of the second read for a JPEG XL header that the first 64 KiB did not yield.
constexpr qint64 jxlHeadBytes = 4 * 1024 * 1024;

// Bits of one channel, not of a whole pixel: RGBA64 gives 16. Half floats count as 16 and full
// floats as 32; formats not listed count as 8.
int bitsPerSample(QImage::Format format) {
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied: return 16;
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied: return 16;
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied: return 32;
    case QImage::Format_Invalid: return 0;
    default: return 8;
    }
}

// Parses the container without decoding a picture. On failure `info` is left untouched, so the
// caller still returns the format name with an invalid size.
void readAvif(const QString& path, ImageHeaderInfo& info) {
    const std::unique_ptr<avifDecoder, decltype(&avifDecoderDestroy)> decoder(avifDecoderCreate(), avifDecoderDestroy);
    // Kept in a variable because the decoder is given a bare pointer into it.
    const QByteArray encodedPath = QFile::encodeName(path);
    if (!decoder || avifDecoderSetIOFile(decoder.get(), encodedPath.constData()) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK) {
        return;
    }
    info.size = QSize(int(decoder->image->width), int(decoder->image->height));
    info.bitDepth = int(decoder->image->depth);
    info.hasAlpha = decoder->alphaPresent != 0;
    // At least 1, the same floor readHeif() applies.
    info.frameCount = std::max(1, decoder->imageCount);
}

// Like readAvif(), leaves `info` as it was on failure. Size, depth and alpha describe the primary
// image, while the frame count covers all top-level images.
void readHeif(const QString& path, ImageHeaderInfo& info) {
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    const QByteArray encodedPath = QFile::encodeName(path);
    if (!context ||
        heif_context_read_from_file(context.get(), encodedPath.constData(), nullptr).code != heif_error_Ok) {
        return;
    }
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok) return;
    const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(raw,
                                                                                          heif_image_handle_release);
    info.size = QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    const int luma = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    // libheif gives a negative depth when it does not know it; the field then stays empty.
    if (luma > 0) info.bitDepth = luma;
    info.hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    info.frameCount = std::max(1, heif_context_get_number_of_top_level_images(context.get()));
}

}  // namespace

std::optional<ImageHeaderInfo> ImageHeaderInfo::read(const QString& path) {
    if (!RegularFile::isRegular(path)) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray head = file.read(headBytes);
    ImageHeaderInfo info;
    // AVIF is tested before HEIF, so a file whose brands satisfy both tests is reported as AVIF.
    if (AvifCodec::looksLikeAvif(head)) {
        info.formatName = QStringLiteral("AVIF");
        readAvif(path, info);
        return info;
    }
    if (HeifCodec::looksLikeHeif(head)) {
        info.formatName = QStringLiteral("HEIC");
        readHeif(path, info);
        return info;
    }
    if (JxlReader::looksLikeJxl(head)) {
        info.formatName = QStringLiteral("JXL");
        // Tried on the bytes at hand first. The retry starts again from offset 0, as the first
        // read moved the file position, and is skipped when the file was already read whole.
        auto header = JxlReader::readHeader(head);
        // Metadata boxes may come before the codestream: a few more bytes are worth one try.
        if (!header && file.size() > head.size() && file.seek(0))
            header = JxlReader::readHeader(file.read(jxlHeadBytes));
        // With no header after both tries, only the format name is returned.
        if (header) {
            info.size = header->size;
            info.orientation = header->orientation;
            info.hasAlpha = header->hasAlpha;
            info.bitDepth = header->bitsPerSample;
        }
        return info;
    }
    if (AstcReader::looksLikeAstc(head)) {
        info.formatName = QStringLiteral("ASTC");
        // A missing size leaves `info.size` invalid but keeps the format name.
        if (const auto size = AstcReader::declaredSize(head)) info.size = *size;
        return info;
    }
    // TGA carries its signature in the last bytes.
    if (file.size() > head.size() && file.seek(file.size() - 18)) head += file.read(18);
    // For a file longer than the first read, `head` now ends with the file's last 18 bytes:
    // 100,000 bytes on disk give 65,536 + 18 = 65,554 here. No match means that none of the
    // decoders takes the file.
    const std::optional<QByteArray> format = QtImageDecoder::formatOf(head);
    if (!format) return std::nullopt;
    info.formatName = QString::fromLatin1(*format).toUpper();
    // The reads above moved the position, and the reader starts from where the device stands.
    file.seek(0);
    QImageReader reader(&file, *format);
    // Holds Qt to the format found above instead of letting it try others.
    reader.setAutoDetectImageFormat(false);
    info.size = reader.size();
    // A header the reader could not parse leaves its pixel format unset (seen as garbage for a
    // truncated JPEG): only a readable size makes the format worth asking.
    const QImage::Format pixelFormat = info.size.isValid() ? reader.imageFormat() : QImage::Format_Invalid;
    // Only values inside the enum reach toPixelFormat(); for others alpha and depth stay unset,
    // which callers can tell from "no alpha".
    if (pixelFormat > QImage::Format_Invalid && pixelFormat < QImage::NImageFormats) {
        info.hasAlpha = QImage::toPixelFormat(pixelFormat).alphaUsage() == QPixelFormat::UsesAlpha;
        info.bitDepth = bitsPerSample(pixelFormat);
    }
    file.close();
    // Counted from the path, independently of the reader, so it also runs when the size could not
    // be read.
    info.frameCount = SourceFrameCount::count(path);
    return info;
}
