/*
 * Reads ASTC texture files by checking the header and passing the compressed blocks to libastcenc.
 * The magic, the dimensions, the pixel budget and the payload length are all tested before the
 * decoder or the image is allocated. Decoding runs on the calling thread and writes straight into
 * the image that is returned.
 */
#include "Platform/Images/AstcReader.h"

#include "Models/ByteReader.h"
#include "Platform/Images/DecoderBudget.h"

#include <astcenc.h>

#include <memory>

namespace AstcReader {
namespace {

constexpr char magicBytes[] = "\x13\xAB\xA1\x5C";
constexpr qint64 headerSize = 16;

// Reads three bytes, lowest first: 01 02 00 gives 513. The reads are dereferenced unchecked, so
// callers must test the header length beforehand.
std::uint32_t u24le(const ByteReader& bytes, qint64 offset) {
    return std::uint32_t(*bytes.u8(offset)) | std::uint32_t(*bytes.u8(offset + 1)) << 8 |
           std::uint32_t(*bytes.u8(offset + 2)) << 16;
}

struct ContextFree {
    void operator()(astcenc_context* context) const { astcenc_context_free(context); }
};

}  // namespace

bool looksLikeAstc(const QByteArray& bytes) { return bytes.startsWith(QByteArrayView(magicBytes, 4)); }

std::optional<QSize> declaredSize(const QByteArray& data) {
    const ByteReader bytes(data);
    if (!looksLikeAstc(data) || bytes.size() < headerSize) return std::nullopt;
    const std::uint32_t width = u24le(bytes, 7), height = u24le(bytes, 10);
    if (width < 1 || height < 1) return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QImage> decode(const QByteArray& data) {
    const ByteReader bytes(data);
    if (!looksLikeAstc(data) || bytes.size() < headerSize) return std::nullopt;
    const unsigned blockX = *bytes.u8(4), blockY = *bytes.u8(5), blockZ = *bytes.u8(6);
    const qint64 width = u24le(bytes, 7), height = u24le(bytes, 10), depth = u24le(bytes, 13);
    if (blockX == 0 || blockY == 0 || blockZ != 1 || depth != 1 || width < 1 || height < 1) return std::nullopt;
    if (!DecoderBudget::allows(width, height)) return std::nullopt;
    // Blocks cut by the right or bottom edge are stored whole, so both divisions round up: 100 ×
    // 50 in 8 × 8 blocks takes 13 × 7 = 91 blocks, or 1456 bytes.
    const qint64 blocks = (width + blockX - 1) / blockX * ((height + blockY - 1) / blockY);
    if (!bytes.has(headerSize, blocks * 16)) return std::nullopt;

    astcenc_config config{};
    if (astcenc_config_init(ASTCENC_PRF_LDR, blockX, blockY, 1, ASTCENC_PRE_FAST, ASTCENC_FLG_DECOMPRESS_ONLY,
                            &config) != ASTCENC_SUCCESS)
        return std::nullopt;  // not a block size the format has
    astcenc_context* raw = nullptr;
    if (astcenc_context_alloc(&config, 1, &raw) != ASTCENC_SUCCESS) return std::nullopt;
    // Takes ownership at once, so each return below frees the context.
    const std::unique_ptr<astcenc_context, ContextFree> context(raw);

    // The decoder writes tightly packed rows: decode into a QImage whose rows are exactly 4 × width.
    QImage image(int(width), int(height), QImage::Format_RGBA8888);
    if (image.isNull() || image.bytesPerLine() != 4 * width) return std::nullopt;
    void* slice = image.bits();
    // The library expects an array with one pointer per depth slice. A 2D texture has a single
    // slice, so the address of one local pointer will do.
    astcenc_image out{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, &slice};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const auto* payload = reinterpret_cast<const std::uint8_t*>(data.constData()) + headerSize;
    // The context was made for one thread, so index 0 does all the work before the call returns.
    if (astcenc_decompress_image(context.get(), payload, std::size_t(blocks * 16), &out, &swizzle, 0) !=
        ASTCENC_SUCCESS)
        return std::nullopt;
    return image;
}

}  // namespace AstcReader
