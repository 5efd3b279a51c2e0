#include "Engine/PhotoshopPreview.h"

#include "Engine/ByteSource.h"
#include "Models/ByteReader.h"
#include "Platform/Images/DecoderBudget.h"

#include <QColorSpace>

#include <algorithm>
#include <vector>

namespace PhotoshopPreview {
namespace {

constexpr int versionInfoResource = 0x0421;
constexpr qint64 headerSize = 26;

// Where the sections after the fixed header start; none when a length runs past the file.
struct Sections {
    qint64 resourcesStart, resourcesEnd, imageDataStart;
};

std::optional<Sections> sections(const ByteReader& bytes) {
    const auto colourModeLength = bytes.u32be(26);
    if (!colourModeLength) return std::nullopt;
    const qint64 resourcesLengthAt = 30 + qint64(*colourModeLength);
    if (!bytes.has(0, resourcesLengthAt + 4)) return std::nullopt;
    const qint64 resourcesStart = resourcesLengthAt + 4;
    const qint64 resourcesEnd = resourcesStart + qint64(*bytes.u32be(resourcesLengthAt));
    if (!bytes.has(0, resourcesEnd)) return std::nullopt;
    const auto layersLength = bytes.u32be(resourcesEnd);
    const qint64 imageDataStart = layersLength ? resourcesEnd + 4 + qint64(*layersLength) : -1;
    return Sections{resourcesStart, resourcesEnd, imageDataStart};
}

// PackBits: a header byte n ≥ 0 copies n + 1 literal bytes, n in −127…−1 repeats the next byte
// 1 − n times, −128 is skipped. The row must come out exactly `width` bytes long.
bool unpackRow(QByteArrayView packed, uchar* out, qint64 width) {
    qint64 written = 0;
    for (qint64 i = 0; i < packed.size();) {
        const int n = static_cast<signed char>(packed[i++]);
        if (n >= 0) {
            if (packed.size() - i < n + 1 || width - written < n + 1) return false;
            std::copy_n(reinterpret_cast<const uchar*>(packed.data()) + i, n + 1, out + written);
            i += n + 1;
            written += n + 1;
        } else if (n != -128) {
            if (i >= packed.size() || width - written < 1 - n) return false;
            std::fill_n(out + written, 1 - n, uchar(packed[i++]));
            written += 1 - n;
        }
    }
    return written == width;
}

// Writes channel `channel` of the image data (one row of `width` bytes at a time) into byte
// `target` of each RGBA pixel; greyscale rows go to red, green and blue alike.
void scatterRow(const uchar* row, QImage& image, qint64 y, int target, bool grey) {
    uchar* line = image.scanLine(int(y));
    for (qint64 x = 0; x < image.width(); ++x) {
        if (grey) {
            line[4 * x] = line[4 * x + 1] = line[4 * x + 2] = row[x];
        } else {
            line[4 * x + target] = row[x];
        }
    }
}

// Reads the first `decoded` channels of the image data section into `image`; channel
// `colourChannels` (if decoded) is alpha.
bool readChannels(const ByteReader& bytes, qint64 start, int channels, int decoded, int colourChannels, QImage& image) {
    const qint64 width = image.width(), height = image.height();
    const auto target = [&](int channel) { return channel < colourChannels ? channel : 3; };
    const auto grey = [&](int channel) { return colourChannels == 1 && channel == 0; };
    const auto compression = bytes.u16be(start);
    const qint64 dataStart = start + 2;
    if (compression == 0) {
        const auto* raw = reinterpret_cast<const uchar*>(bytes.bytes().data()) + dataStart;
        for (int c = 0; c < decoded; ++c) {
            for (qint64 y = 0; y < height; ++y)
                scatterRow(raw + (c * height + y) * width, image, y, target(c), grey(c));
        }
        return true;
    }
    std::vector<uchar> row(width);
    qint64 position = dataStart + height * channels * 2;
    for (int c = 0; c < decoded; ++c) {
        for (qint64 y = 0; y < height; ++y) {
            const qint64 count = *bytes.u16be(dataStart + 2 * (c * height + y));
            if (!unpackRow(*bytes.slice(position, count), row.data(), width)) return false;
            scatterRow(row.data(), image, y, target(c), grey(c));
            position += count;
        }
    }
    return true;
}

// Whether the image data section holds every byte that decoding `decoded` channels will read.
// Checked before the bitmap is allocated, so a small file cannot ask for a huge one.
bool channelDataPresent(const ByteReader& bytes, qint64 start, int channels, int decoded, qint64 width, qint64 height) {
    const auto compression = bytes.u16be(start);
    if (!compression) return false;
    const qint64 dataStart = start + 2;
    if (*compression == 0) return bytes.has(dataStart, width * height * decoded);
    if (*compression != 1) return false;
    // A table of 16-bit byte counts, one per row of every channel, precedes the packed rows.
    if (!bytes.has(dataStart, height * channels * 2)) return false;
    // The shortest PackBits row takes 2 bytes per 128 pixels.
    const qint64 shortestRow = (width + 127) / 128 * 2;
    qint64 packedTotal = 0;
    for (qint64 row = 0; row < height * decoded; ++row) {
        const qint64 count = *bytes.u16be(dataStart + 2 * row);
        if (count < shortestRow) return false;
        packedTotal += count;
    }
    return bytes.has(dataStart + height * channels * 2, packedTotal);
}

}  // namespace

bool declaresMissingComposite(const QString& path) {
    const auto source = ByteSource::readFile(path);
    return source && declaresMissingCompositeInData(source->bytes());
}

bool declaresMissingCompositeInData(QByteArrayView data) {
    const ByteReader bytes(data);
    if (bytes.size() <= 33 || !bytes.matches(0, "8BPS")) return false;
    const auto layout = sections(bytes);
    if (!layout) return false;
    qint64 position = layout->resourcesStart;
    while (layout->resourcesEnd - position >= 12) {
        if (!bytes.matches(position, "8BIM")) return false;
        const int identifier = *bytes.u16be(position + 4);
        const qint64 nameLength = *bytes.u8(position + 6);
        const qint64 sizeAt = position + 6 + (1 + nameLength + 1) / 2 * 2;
        if (sizeAt + 4 > layout->resourcesEnd) return false;
        const qint64 dataSize = *bytes.u32be(sizeAt);
        const qint64 dataStart = sizeAt + 4;
        if (dataSize > layout->resourcesEnd - dataStart) return false;
        if (identifier == versionInfoResource && dataSize >= 5) return *bytes.u8(dataStart + 4) == 0;
        position = dataStart + (dataSize + 1) / 2 * 2;
    }
    return false;
}

std::optional<QImage> compositeFromData(QByteArrayView data) {
    const ByteReader bytes(data);
    if (bytes.size() < headerSize || !bytes.matches(0, "8BPS") || *bytes.u16be(4) != 1) return std::nullopt;
    const int channels = *bytes.u16be(12);
    const qint64 height = *bytes.u32be(14), width = *bytes.u32be(18);
    const int depth = *bytes.u16be(22), mode = *bytes.u16be(24);
    constexpr int greyscale = 1, rgb = 3;
    const int colourChannels = mode == rgb ? 3 : mode == greyscale ? 1 : 0;
    if (depth != 8 || colourChannels == 0 || channels < colourChannels || channels > 56) return std::nullopt;
    if (width < 1 || height < 1 || width > 30000 || height > 30000) return std::nullopt;
    if (!DecoderBudget::allows(width, height)) return std::nullopt;
    const bool hasAlpha = channels > colourChannels;
    const int decoded = colourChannels + (hasAlpha ? 1 : 0);

    const auto layout = sections(bytes);
    if (!layout || layout->imageDataStart < 0) return std::nullopt;
    if (!channelDataPresent(bytes, layout->imageDataStart, channels, decoded, width, height)) return std::nullopt;

    QImage image(int(width), int(height), QImage::Format_RGBA8888);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::white);  // opaque unless an alpha channel is decoded
    if (!readChannels(bytes, layout->imageDataStart, channels, decoded, colourChannels, image)) return std::nullopt;
    image.convertTo(QImage::Format_RGBA8888_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

}  // namespace PhotoshopPreview
