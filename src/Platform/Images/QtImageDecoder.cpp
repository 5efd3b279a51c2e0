#include "Platform/Images/QtImageDecoder.h"

#include "Platform/Images/DecoderBudget.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace QtImageDecoder {
namespace {

struct Signature {
    QByteArrayView magic;
    const char* format;
};

// A reader bound to one format: with detection off Qt never falls back to another plugin.
struct BoundReader {
    QBuffer buffer;
    QImageReader reader;

    BoundReader(const QByteArray& bytes, const QByteArray& format) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(true);
    }
};

}  // namespace

std::optional<QByteArray> formatOf(const QByteArray& bytes) {
    static const Signature signatures[] = {
        {QByteArrayView("\x89PNG\r\n\x1a\n", 8), "png"},
        {QByteArrayView("\xFF\xD8\xFF", 3), "jpeg"},
        {QByteArrayView("GIF87a", 6), "gif"},
        {QByteArrayView("GIF89a", 6), "gif"},
        {QByteArrayView("BM", 2), "bmp"},
        {QByteArrayView("II*\0", 4), "tiff"},
        {QByteArrayView("MM\0*", 4), "tiff"},
    };
    for (const Signature& signature : signatures) {
        if (bytes.startsWith(signature.magic)) return QByteArray(signature.format);
    }
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return QByteArray("webp");
    // TGA has its signature at the end; Qt's reader takes only such (TrueVision 2.0) files.
    if (bytes.endsWith(QByteArrayView("TRUEVISION-XFILE.\0", 18))) return QByteArray("tga");
    return std::nullopt;
}

std::optional<QSize> declaredSize(const QByteArray& bytes) {
    const auto format = formatOf(bytes);
    if (!format) return std::nullopt;
    BoundReader bound(bytes, *format);
    const QSize size = bound.reader.size();
    if (!size.isValid()) return std::nullopt;
    return size;
}

std::optional<QImage> decode(const QByteArray& bytes) {
    // The header's size decides before a pixel is decoded; a reader that cannot tell is not trusted.
    const auto size = declaredSize(bytes);
    if (!size || !DecoderBudget::allows(size->width(), size->height())) return std::nullopt;
    BoundReader bound(bytes, *formatOf(bytes));
    QImage image = bound.reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<QImage> decodeScaled(const QByteArray& bytes, int maxEdge) {
    const auto size = declaredSize(bytes);
    if (!size || !DecoderBudget::allows(size->width(), size->height())) return std::nullopt;
    BoundReader bound(bytes, *formatOf(bytes));
    const int longEdge = std::max(size->width(), size->height());
    if (maxEdge > 0 && maxEdge < longEdge) {
        // The declared size is the stored one, before the orientation; the ratio is the same.
        const double scale = double(maxEdge) / longEdge;
        bound.reader.setScaledSize(QSize(std::max(1, int(std::round(size->width() * scale))),
                                         std::max(1, int(std::round(size->height() * scale)))));
    }
    QImage image = bound.reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

std::vector<AnimationFrame> decodeGifFrames(const QByteArray& bytes, int maxFrames, qint64 maxTotalBytes,
                                            bool* overBudget) {
    if (overBudget) *overBudget = false;
    std::vector<AnimationFrame> frames;
    if (formatOf(bytes) != QByteArray("gif")) return frames;
    const auto size = declaredSize(bytes);
    if (!size || !DecoderBudget::allows(size->width(), size->height())) return frames;
    BoundReader bound(bytes, "gif");
    qint64 total = 0;
    while (int(frames.size()) < maxFrames) {
        QImage frame = bound.reader.read();
        if (frame.isNull()) break;
        total += qint64(frame.width()) * frame.height() * 4;
        if (total > maxTotalBytes) {
            if (overBudget) *overBudget = true;
            frames.clear();
            break;
        }
        frames.push_back({std::move(frame), std::max(0, bound.reader.nextImageDelay())});
    }
    return frames;
}

}  // namespace QtImageDecoder
