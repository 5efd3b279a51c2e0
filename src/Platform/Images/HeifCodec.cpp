/*
 * Converts between HEIF bytes and QImage through libheif, and recognises such bytes by their
 * container brands. Decoding goes from the byte array to a context, its primary image handle and
 * an RGBA plane, which the returned bitmap takes over. Encoding goes the other way: pixels are
 * copied into a libheif image, compressed into a context and written out to a byte array. The two
 * directions share no state, as either call builds its own context.
 */
#include "Platform/Images/HeifCodec.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/IsoMediaBrands.h"

#include <QColorSpace>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace HeifCodec {
namespace {

// The deleters below pair libheif's objects with their release functions, so the many early
// returns in decode() and encode() free whatever was created so far.
struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;
using Encoder = std::unique_ptr<heif_encoder, EncoderDeleter>;

bool ok(const heif_error& error) { return error.code == heif_error_Ok; }

// Straight RGBA to premultiplied, rounded as Qt rounds it.
void premultiply(uint8_t* pixels, int width, int height, int stride) {
    // Adding 127 before the division rounds to nearest: 201 at alpha 128 gives (25728 + 127) / 255
    // = 101, where plain division gives 100. Opaque pixels are skipped because the formula would
    // return them unchanged.
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = pixels + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            if (alpha == 255) continue;
            for (int c = 0; c < 3; ++c) pixel[c] = uint8_t((pixel[c] * alpha + 127) / 255);
        }
    }
}

// The write callback encode() hands to libheif. `userdata` must point to a QByteArray; appending
// keeps the data in the order it arrives.
heif_error appendToBuffer(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

bool looksLikeHeif(const QByteArray& bytes) {
    static const QByteArrayList heifBrands{"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "mif2"};
    const QByteArrayList brands = IsoMediaBrands::read(bytes);
    if (brands.isEmpty()) return false;
    // An AVIF brand rules the file out unless it also names an HEVC still brand: "avif" with
    // "mif1" is refused, "avif" with "heic" is accepted.
    if (brands.contains("avif") || brands.contains("avis")) return brands.contains("heic") || brands.contains("heix");
    return std::ranges::any_of(brands, [](const QByteArray& brand) { return heifBrands.contains(brand); });
}

std::optional<QImage> decode(const QByteArray& bytes) {
    // The context reads straight from `bytes` without a copy, so the array must stay alive and
    // unchanged until the context is freed at the end of this call.
    const Context context(heif_context_alloc());
    if (!context || !ok(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                   size_t(bytes.size()), nullptr))) {
        return std::nullopt;
    }
    heif_image_handle* rawHandle = nullptr;
    if (!ok(heif_context_get_primary_image_handle(context.get(), &rawHandle))) return std::nullopt;
    const Handle handle(rawHandle);
    // The declared size is checked before heif_decode_image allocates the pixels. Negative sizes
    // become 0 first, since a cast to quint64 would turn them into huge numbers.
    if (!DecoderBudget::allows(quint64(std::max(0, heif_image_handle_get_width(handle.get()))),
                               quint64(std::max(0, heif_image_handle_get_height(handle.get()))))) {
        return std::nullopt;
    }
    // Pixels stored premultiplied must not go through premultiply() again, which would darken
    // their translucent parts.
    const bool straightAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0 &&
                               heif_image_handle_is_premultiplied_alpha(handle.get()) == 0;

    heif_image* rawImage = nullptr;
    if (!ok(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr))) {
        return std::nullopt;
    }
    Image image(rawImage);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // The rows must hold four bytes per pixel, at least 400 for a width of 100; a shorter stride
    // would send premultiply() and the bitmap past the row's end.
    if (!pixels || width < 1 || height < 1 || stride < width * 4) return std::nullopt;
    if (straightAlpha) premultiply(pixels, width, height, stride);

    // The decoded plane becomes the bitmap's memory, released with it: no second full-size copy.
    QImage result(
        pixels, width, height, stride, QImage::Format_RGBA8888_Premultiplied,
        [](void* owner) { heif_image_release(static_cast<heif_image*>(owner)); }, image.get());
    // The bitmap's cleanup function now frees the libheif image, so the smart pointer must let go
    // or it would be freed twice.
    image.release();
    if (result.isNull()) return std::nullopt;
    const size_t profileSize = heif_image_handle_get_raw_color_profile_size(handle.get());
    // The colour profile is optional: one that cannot be read or that Qt does not accept leaves
    // the bitmap without a colour space, and decoding still succeeds.
    if (profileSize > 0) {
        QByteArray profile(qsizetype(profileSize), Qt::Uninitialized);
        if (ok(heif_image_handle_get_raw_color_profile(handle.get(), profile.data()))) {
            const QColorSpace space = QColorSpace::fromIccProfile(profile);
            if (space.isValid()) result.setColorSpace(space);
        }
    }
    return result;
}

std::expected<QByteArray, CodecFailure> encode(const QImage& source, double quality, bool withAlpha) {
    const Context context(heif_context_alloc());
    if (!context) return std::unexpected(CodecFailure::failed);
    heif_encoder* rawEncoder = nullptr;
    // A libheif without an HEVC encoder gets its own failure code, so the caller can tell it from
    // a picture that failed to encode.
    if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder))) {
        return std::unexpected(CodecFailure::encoderMissing);
    }
    const Encoder encoder(rawEncoder);

    // libheif wants straight alpha.
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    const int width = rgba.width();
    const int height = rgba.height();
    // A null source ends here, as its conversion has no width or height.
    if (width < 1 || height < 1) return std::unexpected(CodecFailure::failed);
    // An alpha channel is written only when the caller wants it and the source has one; this
    // choice sets the chroma below and the bytes copied per pixel.
    const bool hasAlpha = withAlpha && source.hasAlphaChannel();

    heif_image* rawImage = nullptr;
    if (!ok(heif_image_create(width, height, heif_colorspace_RGB,
                              hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage))) {
        return std::unexpected(CodecFailure::failed);
    }
    const Image image(rawImage);
    if (!ok(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8))) {
        return std::unexpected(CodecFailure::failed);
    }
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane) return std::unexpected(CodecFailure::failed);
    // Copied row by row because the two strides may differ. Without alpha the first three of every
    // four bytes are kept, so translucent pixels keep their straight colour and are not blended
    // with a background.
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgba.constScanLine(y);
        uint8_t* out = plane + qsizetype(y) * stride;
        if (hasAlpha) {
            std::memcpy(out, line, size_t(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) std::memcpy(out + 3 * x, line + 4 * x, 3);
        }
    }

    // Values outside 0…1 are clamped before scaling: 0.856 becomes 86, and 1.3 becomes 100.
    const int libheifQuality = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    heif_encoder_set_lossy_quality(encoder.get(), libheifQuality);
    if (!ok(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr))) {
        return std::unexpected(CodecFailure::failed);
    }
    QByteArray output;
    heif_writer writer{1, &appendToBuffer};
    // A write that reports success but yields no bytes still counts as a failure.
    if (!ok(heif_context_write(context.get(), &writer, &output)) || output.isEmpty()) {
        return std::unexpected(CodecFailure::failed);
    }
    return output;
}

}  // namespace HeifCodec
