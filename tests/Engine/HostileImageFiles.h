#pragma once

#include "support/GzipText.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <gtest/gtest.h>

// Small files that claim or unfold into huge images, built in memory.
namespace hostile {

// Raw deflate of `input` ending in a full flush: deflate then starts afresh, so the same input
// gives the same bytes and one piece can be repeated.
inline QByteArray deflatedPiece(const QByteArray& input) { return deflated(input, -MAX_WBITS, Z_FULL_FLUSH); }

// A zlib (or, with gzip set, gzip) stream of `prefix` followed by `zeroCount` zero bytes, built
// from repeated pieces: megabytes of output for gigabytes of input, in milliseconds.
inline QByteArray compressedZeros(qint64 zeroCount, qint64 piece, bool gzip = false, const QByteArray& prefix = {}) {
    const auto checksum = [&](const QByteArray& block) {
        const auto* data = reinterpret_cast<const Bytef*>(block.data());
        return gzip ? crc32(0, data, uInt(block.size())) : adler32(1, data, uInt(block.size()));
    };
    const auto combine = [&](uLong a, uLong b, qint64 length) {
        return gzip ? crc32_combine(a, b, z_off_t(length)) : adler32_combine(a, b, z_off_t(length));
    };
    QByteArray body = prefix.isEmpty() ? QByteArray() : deflatedPiece(prefix);
    uLong check = checksum(prefix);
    const QByteArray zeros(qsizetype(piece), '\0');
    const QByteArray repeated = deflatedPiece(zeros);
    const uLong pieceCheck = checksum(zeros);
    for (qint64 done = 0; done + piece <= zeroCount; done += piece) {
        body.append(repeated);
        check = combine(check, pieceCheck, piece);
    }
    if (const qint64 rest = zeroCount % piece) {
        const QByteArray tail(qsizetype(rest), '\0');
        body.append(deflatedPiece(tail));
        check = combine(check, checksum(tail), rest);
    }
    body.append("\x03\x00", 2);  // a final, empty fixed-Huffman block

    QByteArray out;
    if (gzip) {
        out.append("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
        out.append(body);
        char trailer[8];
        qToLittleEndian<quint32>(quint32(check), trailer);
        qToLittleEndian<quint32>(quint32(quint64(prefix.size() + zeroCount) & 0xffffffffu), trailer + 4);
        out.append(trailer, 8);
    } else {
        out.append("\x78\xda", 2);
        out.append(body);
        char trailer[4];
        qToBigEndian<quint32>(quint32(check), trailer);
        out.append(trailer, 4);
    }
    return out;
}

inline void appendPngChunk(QByteArray& png, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    char crc[4];
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))), crc);
    png.append(crc, 4);
}

// A complete, valid PNG whose every pixel is 0. colourType 0 is greyscale, 2 RGB.
inline QByteArray zeroPng(quint32 width, quint32 height, int bitDepth, int colourType) {
    const int channels = colourType == 2 ? 3 : 1;
    const qint64 rowBytes = 1 + (qint64(width) * channels * bitDepth + 7) / 8;  // filter byte first
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", compressedZeros(rowBytes * height, rowBytes * 64));
    appendPngChunk(png, "IEND", {});
    return png;
}

inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// A small baseline JPEG whose frame header claims width × height.
inline QByteArray jpegClaiming(quint16 width, quint16 height) {
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray jpeg = encoded(small, "JPEG");
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(frame, 0);
    qToBigEndian<quint16>(height, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(width, jpeg.data() + frame + 7);
    return jpeg;
}

// A gzip-compressed SVG drawing whose text inflates to more than `bytes` (a comment of zeros).
inline QByteArray svgzBomb(qint64 bytes) {
    return compressedZeros(bytes, 1 << 20, true,
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--");
}

// An SVG drawing with one <image> element per reference.
inline QByteArray svgWithImages(const QList<QByteArray>& references) {
    QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"40\" height=\"20\">";
    for (const QByteArray& reference : references)
        svg += "<image width=\"20\" height=\"20\" xlink:href=\"" + reference + "\"/>";
    return svg + "</svg>";
}

inline QByteArray dataReference(const char* type, const QByteArray& bytes) {
    return QByteArray("data:") + type + ";base64," + bytes.toBase64();
}

}  // namespace hostile
