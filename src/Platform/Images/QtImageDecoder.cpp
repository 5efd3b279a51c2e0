#include "Platform/Images/QtImageDecoder.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/GifBlocks.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <numeric>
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

// Frames in order until the reader stops, `maxFrames` or the pixel budget (then `tooLarge`).
std::vector<AnimationFrame> readGifFrames(const QByteArray& bytes, int maxFrames, qint64 maxTotalBytes,
                                          bool& tooLarge) {
    std::vector<AnimationFrame> frames;
    BoundReader bound(bytes, "gif");
    qint64 total = 0;
    tooLarge = false;
    while (int(frames.size()) < maxFrames) {
        QImage frame = bound.reader.read();
        if (frame.isNull()) break;
        total += qint64(frame.width()) * frame.height() * 4;
        if (total > maxTotalBytes) {
            tooLarge = true;
            frames.clear();
            break;
        }
        frames.push_back({std::move(frame), std::max(0, bound.reader.nextImageDelay())});
    }
    return frames;
}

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
    const auto layout = GifBlocks::parse(bytes);
    if (!layout) return frames;
    // A frame cut off by the end of the file is left out rather than shown half drawn.
    std::vector<bool> keep(layout->frames.size(), true);
    for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = layout->frames[i].complete;
    const auto kept = [&] { return std::accumulate(keep.begin(), keep.end(), std::size_t(0)); };
    const auto stream = [&] { return kept() == keep.size() ? bytes : GifBlocks::keepingFrames(bytes, *layout, keep); };
    bool tooLarge = false;
    frames = readGifFrames(stream(), maxFrames, maxTotalBytes, tooLarge);
    if (!tooLarge && int(frames.size()) < maxFrames && frames.size() < kept()) {
        // Qt's reader gives up at the first frame it cannot decode: such frames are cut out so
        // that the ones after them still play.
        int good = 0;
        bool cut = false;
        for (std::size_t i = 0; i < keep.size() && good < maxFrames; ++i) {
            if (!keep[i]) continue;
            if (good++ < int(frames.size())) continue;
            BoundReader alone(GifBlocks::singleFrame(bytes, *layout, i), "gif");
            if (alone.reader.read().isNull()) {
                keep[i] = false;
                cut = true;
                --good;
            }
        }
        if (cut) frames = readGifFrames(stream(), maxFrames, maxTotalBytes, tooLarge);
    }
    if (tooLarge) {
        if (overBudget) *overBudget = true;
        return {};
    }
    // The delays come from the blocks: Qt's reader repeats the previous delay for a frame without one.
    std::size_t frame = 0;
    for (std::size_t i = 0; i < layout->frames.size() && frame < frames.size(); ++i) {
        if (keep[i]) frames[frame++].delayMilliseconds = layout->frames[i].delayCentiseconds.value_or(0) * 10;
    }
    return frames;
}

}  // namespace QtImageDecoder
