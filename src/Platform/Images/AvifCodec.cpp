/*
 * Converts between AVIF files and QImage through libavif. Decoding parses the container, checks
 * the size, decodes one frame, converts it to premultiplied RGBA, attaches the colour profile and
 * applies the transforms last. Encoding converts RGBA to YUV and writes it with a single quantizer
 * derived from the quality. The libavif objects are held in unique_ptrs, so early returns release
 * them; the encoder's output buffer is freed by hand.
 */
#include "Platform/Images/AvifCodec.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/IsoMediaBrands.h"

#include <QColorSpace>
#include <QThread>
#include <QTransform>

#include <avif/avif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace AvifCodec {
namespace {

struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};
struct EncoderDeleter {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
struct ImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};

// At least one thread, and no more than eight however many cores there are.
int workerThreads() { return std::clamp(QThread::idealThreadCount(), 1, 8); }

// The rotation box turns anti-clockwise, then the mirror box flips (mode 0: top and bottom).
QImage applyTransforms(const QImage& image, const avifImage& avif) {
    QImage result = image;
    if ((avif.transformFlags & AVIF_TRANSFORM_IROT) && avif.irot.angle % 4 != 0) {
        // The angle counts anti-clockwise quarter turns, while QTransform turns clockwise on
        // screen, hence the minus: angle 1 becomes −90°.
        result = result.transformed(QTransform().rotate(-90.0 * (avif.irot.angle % 4)));
    }
    if (avif.transformFlags & AVIF_TRANSFORM_IMIR) {
        const bool leftRight = avif.imir.mode == 1;
        // The arguments are horizontal, then vertical; exactly one of them is set.
        result = result.mirrored(leftRight, !leftRight);
    }
    return result;
}

}  // namespace

bool looksLikeAvif(const QByteArray& bytes) {
    const QByteArrayList brands = IsoMediaBrands::read(bytes);
    // "avis" marks an image sequence, of which decode() returns the first frame.
    return brands.contains("avif") || brands.contains("avis");
}

std::optional<QImage> decode(const QByteArray& bytes) {
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder) return std::nullopt;
    decoder->maxThreads = workerThreads();
    // Makes libavif itself refuse larger images while parsing. The budget check below adds the
    // limit on each side and Qt's allocation limit.
    decoder->imageSizeLimit = uint32_t(DecoderBudget::maxPixels);
    // libavif reads from this memory without copying it, so bytes has to stay unchanged for as
    // long as the decoder lives.
    if (avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                               size_t(bytes.size())) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK) {
        return std::nullopt;
    }
    // Parsing reads the declared size; nothing is decoded yet.
    if (!DecoderBudget::allows(decoder->image->width, decoder->image->height) ||
        avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK) {
        return std::nullopt;
    }
    // The image belongs to the decoder, so this reference is good only while the decoder exists.
    const avifImage& decoded = *decoder->image;
    if (!DecoderBudget::allows(decoded.width, decoded.height)) return std::nullopt;
    QImage result(int(decoded.width), int(decoded.height), QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull()) return std::nullopt;

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &decoded);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    // Has to agree with the premultiplied format of result, whose memory the conversion fills
    // directly using its row stride.
    rgb.alphaPremultiplied = AVIF_TRUE;
    rgb.pixels = result.bits();
    rgb.rowBytes = uint32_t(result.bytesPerLine());
    if (avifImageYUVToRGB(&decoded, &rgb) != AVIF_RESULT_OK) return std::nullopt;

    if (decoded.icc.size > 0) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(decoded.icc.data), qsizetype(decoded.icc.size)));
        // A profile Qt cannot use is skipped, and the image is returned without a colour space
        // instead of failing.
        if (space.isValid()) result.setColorSpace(space);
    }
    return applyTransforms(result, decoded);
}

std::expected<QByteArray, CodecFailure> encode(const QImage& source, double quality, bool withAlpha) {
    // libavif can be built with a decoder but no encoder. Asking first lets the caller tell a
    // missing codec from an image that failed.
    if (!avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)) {
        return std::unexpected(CodecFailure::encoderMissing);
    }
    if (source.width() < 1 || source.height() < 1) return std::unexpected(CodecFailure::failed);
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);

    const std::unique_ptr<avifImage, ImageDeleter> image(
        avifImageCreate(uint32_t(rgba.width()), uint32_t(rgba.height()), 8, AVIF_PIXEL_FORMAT_YUV420));
    if (!image) return std::unexpected(CodecFailure::failed);
    // Describes the pixels as sRGB. The matrix and range must be set before avifImageRGBToYUV,
    // which reads them from the image to do its arithmetic.
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
    image->yuvRange = AVIF_RANGE_FULL;

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    // libavif undoes the premultiplication itself while converting.
    rgb.alphaPremultiplied = AVIF_TRUE;
    // The alpha plane is kept only if the caller wants it and the source has one. The question
    // goes to source because rgba has an alpha channel in any case.
    rgb.ignoreAlpha = withAlpha && source.hasAlphaChannel() ? AVIF_FALSE : AVIF_TRUE;
    // Points into rgba, which has to live until the conversion is done. The conversion only reads
    // the pixels, so the cast is harmless.
    rgb.pixels = const_cast<uint8_t*>(rgba.constBits());
    rgb.rowBytes = uint32_t(rgba.bytesPerLine());
    if (avifImageRGBToYUV(image.get(), &rgb) != AVIF_RESULT_OK) return std::unexpected(CodecFailure::failed);

    const std::unique_ptr<avifEncoder, EncoderDeleter> encoder(avifEncoderCreate());
    if (!encoder) return std::unexpected(CodecFailure::failed);
    encoder->maxThreads = workerThreads();
    // The scale runs from 0, slowest, to 10, fastest; a high value gives up some compression for
    // time.
    encoder->speed = 8;
    // Quality 1 → quantizer 0, quality 0 → the worst quantizer.
    const int quantizer = int(std::lround((1.0 - std::clamp(quality, 0.0, 1.0)) * AVIF_QUANTIZER_WORST_QUALITY));
    // The worst quantizer is 63, so quality 0.8 gives 0.2 × 63 = 12.6, rounded to 13. Equal
    // minimum and maximum leave the encoder no room to move away from it.
    encoder->minQuantizer = quantizer;
    encoder->maxQuantizer = quantizer;
    encoder->minQuantizerAlpha = quantizer;
    encoder->maxQuantizerAlpha = quantizer;

    avifRWData output = AVIF_DATA_EMPTY;
    const avifResult result = avifEncoderWrite(encoder.get(), image.get(), &output);
    if (result != AVIF_RESULT_OK || output.size == 0) {
        avifRWDataFree(&output);
        return std::unexpected(result == AVIF_RESULT_NO_CODEC_AVAILABLE ? CodecFailure::encoderMissing
                                                                        : CodecFailure::failed);
    }
    // QByteArray makes its own copy, so the libavif buffer can be freed right after.
    QByteArray bytes(reinterpret_cast<const char*>(output.data), qsizetype(output.size));
    avifRWDataFree(&output);
    return bytes;
}

}  // namespace AvifCodec
