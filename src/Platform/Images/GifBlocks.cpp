/*
 * Finds the byte ranges of a GIF's frames without decoding pixels, and builds new files by copying
 * such ranges. parse() walks the blocks once and stops at the trailer, an unknown block or the end
 * of the data, keeping the frames found so far. The other two functions rely on its offsets, so
 * they must be given the same bytes that were parsed.
 */
#include "Platform/Images/GifBlocks.h"

namespace GifBlocks {
namespace {

constexpr char extensionIntroducer = 0x21;
constexpr char imageSeparator = 0x2c;
constexpr char trailer = 0x3b;
constexpr unsigned char graphicControlLabel = 0xf9;

// The −1 past the end cannot be mistaken for a real byte, which is 0 to 255.
int byteAt(const QByteArray& bytes, qsizetype at) { return at < bytes.size() ? (unsigned char)bytes[at] : -1; }

// The top bit says a table is present and the low three bits give its size: 0x80 means 2 colours
// in 6 bytes, 0x87 means 256 in 768.
qsizetype colourTableBytes(int packed) { return (packed & 0x80) ? 3 * (qsizetype(2) << (packed & 7)) : 0; }

// Skips data sub-blocks from `at`; the offset past the empty terminator, none when the data ends first.
std::optional<qsizetype> skipSubBlocks(const QByteArray& bytes, qsizetype at) {
    while (true) {
        const int length = byteAt(bytes, at);
        if (length < 0) return std::nullopt;
        ++at;
        if (length == 0) return at;
        // This may jump past the end; the next byteAt() then returns −1 and the walk stops.
        at += length;
    }
}

}  // namespace

std::optional<Layout> parse(const QByteArray& bytes) {
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")) return std::nullopt;
    const int screenPacked = byteAt(bytes, 10);
    if (screenPacked < 0) return std::nullopt;
    Layout layout;
    // The signature takes 6 bytes and the screen descriptor 7, hence 13. A table that is cut short
    // is clipped to the data.
    layout.headerEnd = std::min(bytes.size(), 13 + colourTableBytes(screenPacked));
    qsizetype at = layout.headerEnd;
    std::optional<qsizetype> controlStart;
    std::optional<int> delay;
    while (at < bytes.size()) {
        const char introducer = bytes[at];
        if (introducer == trailer) break;
        if (introducer == extensionIntroducer) {
            const int label = byteAt(bytes, at + 1);
            if (label == graphicControlLabel && byteAt(bytes, at + 2) == 4 && at + 6 < bytes.size()) {
                // Remembered until the next image, which takes over both values. The delay is
                // stored low byte first, so 0A 00 is 10 centiseconds.
                controlStart = at;
                delay = byteAt(bytes, at + 4) | (byteAt(bytes, at + 5) << 8);
            }
            const auto next = label < 0 ? std::nullopt : skipSubBlocks(bytes, at + 2);
            if (!next) break;
            at = *next;
            continue;
        }
        if (introducer != imageSeparator) break;
        Frame frame;
        // Starting at the control extension makes the frame's timing and disposal travel with its
        // pixels.
        frame.start = controlStart.value_or(at);
        frame.delayCentiseconds = delay;
        controlStart.reset();
        delay.reset();
        const int imagePacked = byteAt(bytes, at + 9);
        // Descriptor, local colour table, then the LZW minimum code size before the data.
        const qsizetype dataStart = at + 10 + (imagePacked < 0 ? 0 : colourTableBytes(imagePacked)) + 1;
        const auto next = imagePacked < 0 ? std::nullopt : skipSubBlocks(bytes, dataStart);
        frame.complete = next.has_value() && *next <= bytes.size();
        frame.end = frame.complete ? *next : bytes.size();
        layout.frames.push_back(frame);
        if (!frame.complete) break;
        at = frame.end;
    }
    return layout;
}

QByteArray keepingFrames(const QByteArray& bytes, const Layout& layout, const std::vector<bool>& keep) {
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype from = 0;
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        // Only the ranges of dropped frames are left out; everything between frames, such as a
        // loop extension, is copied. Frames beyond the end of keep are dropped.
        if (i < keep.size() && keep[i]) continue;
        out.append(bytes.mid(from, layout.frames[i].start - from));
        from = layout.frames[i].end;
    }
    out.append(bytes.mid(from));
    return out;
}

QByteArray singleFrame(const QByteArray& bytes, const Layout& layout, std::size_t index) {
    // at() throws for an index outside the layout.
    const Frame& frame = layout.frames.at(index);
    // The header part includes the global colour table, which the frame may depend on.
    QByteArray out = bytes.left(layout.headerEnd);
    out.append(bytes.mid(frame.start, frame.end - frame.start));
    out.append(trailer);
    return out;
}

}  // namespace GifBlocks
