/*
 * Turns a PKM, KTX or DDS file into a checked description of its first image level, and that
 * description into a bitmap on request. parse() picks a header parser by the magic, and the parser
 * fills a Header with format, size, payload position and flips. parse() then confirms that the
 * whole payload is present and moves the file's bytes into the result. image() later decodes from
 * those bytes, so `offset` stays relative to the start of the file.
 */
#include "Engine/MobileTexturePreview.h"

#include "Engine/ATCPreview.h"
#include "Engine/EtcDecoder.h"
#include "Models/ByteReader.h"
#include "Models/DecodeLimits.h"

#include <QColorSpace>
#include <QFileInfo>

#include <cmath>

namespace {

constexpr char ktxIdentifier[] = "\xABKTX 11\xBB\r\n\x1A\n";
// The explicit length leaves out the literal's closing zero byte. In the key below, the length
// instead includes a zero, so a longer key with the same beginning does not match.
constexpr QByteArrayView ktxMagic(ktxIdentifier, 12);
constexpr QByteArrayView orientationKey("KTXorientation\0", 15);

// What each header parser hands to parse(). Only KTX metadata can set the flips; they stay false
// for PKM and DDS.
struct Header {
    MobileTexturePreview::Payload payload;
    std::uint32_t width, height;
    qint64 offset;
    bool flipX = false, flipY = false;
};

int blockSize(const MobileTexturePreview::Payload& payload) {
    if (const auto* atc = std::get_if<MobileTexturePreview::Atc>(&payload)) return ATCPreview::blockSize(atc->alpha);
    return EtcDecoder::blockSize(std::get<MobileTexturePreview::Etc>(payload).format);
}

// ceil(width / 4) × ceil(height / 4) blocks, in 64-bit arithmetic.
qint64 payloadSize(const Header& header) {
    return (qint64(header.width) + 3) / 4 * ((qint64(header.height) + 3) / 4) * blockSize(header.payload);
}

// The big-endian header gives each side twice, padded and real, and both must agree: a width of 10
// needs a padded width of 12. A format of 0 marks an unsupported code, and "PKM 10" accepts code 0
// alone.
std::optional<Header> parsePkm(const ByteReader& bytes) {
    const bool version2 = bytes.matches(0, "PKM 20");
    const auto format = bytes.u16be(6), extendedWidth = bytes.u16be(8), extendedHeight = bytes.u16be(10),
               width = bytes.u16be(12), height = bytes.u16be(14);
    if (!format || !extendedWidth || !extendedHeight || !width || !height) return std::nullopt;
    std::uint32_t glFormat = 0;
    switch (*format) {
    case 0: glFormat = EtcDecoder::glRgb; break;
    case 1: glFormat = version2 ? EtcDecoder::glRgb : 0; break;
    case 3: glFormat = version2 ? EtcDecoder::glRgbaEac : 0; break;
    case 4: glFormat = version2 ? EtcDecoder::glPunchThrough : 0; break;
    default: break;
    }
    if (glFormat == 0 || *width == 0 || *height == 0) return std::nullopt;
    if (*extendedWidth != roundUpTo4(*width) || *extendedHeight != roundUpTo4(*height)) return std::nullopt;
    return Header{MobileTexturePreview::Etc{glFormat}, *width, *height, 16};
}

void readOrientation(QByteArrayView pair, Header& header) {
    if (!pair.startsWith(orientationKey)) return;
    const QString value = QString::fromUtf8(pair.sliced(orientationKey.size()));
    if (value.contains(QLatin1String("S=l"))) header.flipX = true;
    if (value.contains(QLatin1String("T=u"))) header.flipY = true;
}

std::optional<Header> parseKtx(const ByteReader& bytes) {
    // The 64-byte header plus the 4-byte size of the first level. This check is what lets `field`
    // dereference its result for the fixed header fields.
    if (bytes.size() < 68) return std::nullopt;
    const auto field = [&](qint64 offset) { return *bytes.u32le(offset); };
    // Accepts little-endian files holding one compressed flat image: type and format are 0, there
    // is no depth or array, and there is one face.
    if (field(12) != 0x04030201 || field(16) != 0 || field(24) != 0 || field(44) != 0 || field(48) != 0 ||
        field(52) != 1)
        return std::nullopt;
    Header header{};
    switch (field(28)) {
    case 0x8C92: header.payload = MobileTexturePreview::Atc{ATCAlpha::opaque}; break;
    case 0x8C93: header.payload = MobileTexturePreview::Atc{ATCAlpha::explicitAlpha}; break;
    case 0x87EE: header.payload = MobileTexturePreview::Atc{ATCAlpha::interpolated}; break;
    case 0x8D64: header.payload = MobileTexturePreview::Etc{EtcDecoder::glRgb}; break;
    default: return std::nullopt;
    }

    const qint64 keyValueEnd = 64 + qint64(field(60));
    // The extra 4 bytes are the level's size field, read further down.
    if (!bytes.has(0, keyValueEnd + 4)) return std::nullopt;
    for (qint64 position = 64; position < keyValueEnd;) {
        const qint64 remaining = keyValueEnd - position;
        if (remaining <= 3) return std::nullopt;
        const qint64 pairSize = *bytes.u32le(position);
        // Each pair is padded to a multiple of 4, so a pair of 27 bytes takes 4 + 28. The position
        // moves on by at least 4 even for an empty pair, so the loop ends.
        if (remaining - 4 < roundUpTo4(pairSize)) return std::nullopt;
        readOrientation(*bytes.slice(position + 4, pairSize), header);
        position += 4 + roundUpTo4(pairSize);
    }

    header.width = field(36);
    header.height = field(40);
    if (header.width < 1 || header.width > 65535 || header.height < 1 || header.height > 65535) return std::nullopt;
    // The declared level size must equal the computed one exactly. The range check above comes
    // first, which keeps the product small and lets both sides fit an int later.
    if (field(keyValueEnd) != payloadSize(header)) return std::nullopt;
    header.offset = keyValueEnd + 4;
    return header;
}

std::optional<Header> parseDds(const ByteReader& bytes) {
    if (bytes.size() < 128) return std::nullopt;
    const auto field = [&](qint64 offset) { return *bytes.u32le(offset); };
    // Requires the standard header and pixel format sizes, and the flag that says a four-character
    // code is present.
    if (field(4) != 124 || field(76) != 32 || (field(80) & 4) == 0) return std::nullopt;
    Header header{};
    if (bytes.matches(84, "ATC "))
        header.payload = MobileTexturePreview::Atc{ATCAlpha::opaque};
    else if (bytes.matches(84, "ATCA"))
        header.payload = MobileTexturePreview::Atc{ATCAlpha::explicitAlpha};
    else if (bytes.matches(84, "ATCI"))
        header.payload = MobileTexturePreview::Atc{ATCAlpha::interpolated};
    else
        return std::nullopt;
    // DDS stores the height before the width, the reverse of KTX.
    header.height = field(12);
    header.width = field(16);
    if (header.width < 1 || header.width > 65535 || header.height < 1 || header.height > 65535) return std::nullopt;
    header.offset = 128;
    return header;
}

// There is no separate parser for "atc": such a file must still start with one of the three known
// magics.
bool acceptedExtension(const QString& extension) {
    const QString lower = extension.toLower();
    return lower == QLatin1String("pkm") || lower == QLatin1String("ktx") || lower == QLatin1String("dds") ||
           lower == QLatin1String("atc");
}

// Shrinks to `maxEdge` on the long side (at least 1 pixel each way); never enlarges.
QImage shrunk(const QImage& image, double maxEdge) {
    const double limit = std::max(maxEdge, 1.0);
    const int longSide = std::max(image.width(), image.height());
    // std::max passes a NaN `maxEdge` through and comparisons with NaN are false, so it needs its
    // own test. It leaves the image unshrunk.
    if (std::isnan(maxEdge) || limit >= longSide) return image;
    const double scale = limit / longSide;
    // Shrinking 2000 × 4 to 100 scales the height to 0.2, which rounds to 0 and is raised to 1.
    const int w = std::max<int>(1, int(std::llround(image.width() * scale)));
    const int h = std::max<int>(1, int(std::llround(image.height() * scale)));
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::optional<MobileTexturePreview> MobileTexturePreview::open(const QString& path) {
    if (!acceptedExtension(QFileInfo(path).suffix())) return std::nullopt;
    auto source = ByteSource::readFile(path);
    if (!source) return std::nullopt;
    return parse(QFileInfo(path).suffix(), std::move(*source));
}

std::optional<MobileTexturePreview> MobileTexturePreview::parse(const QString& extension, ByteSource data) {
    if (!acceptedExtension(extension)) return std::nullopt;
    const ByteReader bytes(data.bytes());
    if (bytes.size() < 16) return std::nullopt;
    std::optional<Header> header;
    if (bytes.matches(0, "PKM 10") || bytes.matches(0, "PKM 20"))
        header = parsePkm(bytes);
    else if (bytes.matches(0, ktxMagic))
        header = parseKtx(bytes);
    else if (bytes.matches(0, "DDS "))
        header = parseDds(bytes);
    if (!header) return std::nullopt;

    const qint64 byteCount = payloadSize(*header);
    // A truncated file fails here, before anything is decoded. For DDS this is the only check of
    // the payload's length.
    if (!bytes.has(header->offset, byteCount)) return std::nullopt;
    return MobileTexturePreview{std::move(data), header->payload, int(header->width), int(header->height),
                                header->offset,  byteCount,       header->flipX,      header->flipY};
}

// ATC leaves flipping and shrinking to its renderer, while ETC is decoded at full size, then
// flipped, then shrunk.
std::optional<QImage> MobileTexturePreview::image(std::optional<double> maxEdge) const {
    if (const auto* atc = std::get_if<Atc>(&payload))
        return ATCPreview::render(data.bytes(), offset, width, height, atc->alpha, flipX, flipY, maxEdge);

    const std::uint32_t format = std::get<Etc>(payload).format;
    // Checked before decoding so that no oversized bitmap is requested; the product is 64-bit
    // because 65535 × 65535 overflows an int.
    if (qint64(width) * height > maxDecodedPixels) return std::nullopt;
    auto decoded = EtcDecoder::decode(data.bytes(), offset, width, height, format);
    if (!decoded) return std::nullopt;
    if (format == EtcDecoder::glPunchThrough) {
        const auto mask = EtcDecoder::punchThroughMask(data.bytes(), offset, width, height);
        if (!mask) return std::nullopt;
        for (int y = 0; y < height; ++y) {
            const uchar* bits = mask->constScanLine(y);
            uchar* line = decoded->scanLine(y);
            for (int x = 0; x < width; ++x) {
                // The mask holds one bit per pixel, leftmost in the high bit, and a set bit clears
                // the pixel: x = 10 tests 0x20 in byte 1.
                if (bits[x / 8] & (0x80 >> (x % 8))) std::fill_n(line + 4 * x, 4, uchar(0));
            }
        }
    }
    // Premultiplied before shrinking, so that transparent pixels add no colour to their neighbours
    // when smoothed.
    QImage result = decoded->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull()) return std::nullopt;
    result.setColorSpace(QColorSpace::SRgb);
    if (flipX || flipY) result.mirror(flipX, flipY);
    if (maxEdge) result = shrunk(result, *maxEdge);
    return result;
}
