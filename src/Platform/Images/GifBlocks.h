#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// Where the frames of a GIF stream lie, read from its block structure without decoding a pixel:
// what Qt's reader does not tell (a frame without a delay of its own) and what lets a broken
// frame be cut out so that the frames after it still play.
namespace GifBlocks {

struct Frame {
    qsizetype start = 0;                   // the frame's graphic control extension, or its image descriptor
    qsizetype end = 0;                     // one past the image data's terminator
    std::optional<int> delayCentiseconds;  // none without a graphic control extension
    bool complete = false;                 // false when the data ends inside the frame
};

struct Layout {
    qsizetype headerEnd = 0;  // signature, screen descriptor and global colour table
    std::vector<Frame> frames;
};

// None for bytes that do not start as a GIF. Reading stops at the trailer or at the first
// block it does not know.
std::optional<Layout> parse(const QByteArray& bytes);

// The stream with the frames whose `keep` entry is false cut out; everything else byte for byte.
QByteArray keepingFrames(const QByteArray& bytes, const Layout& layout, const std::vector<bool>& keep);

// A one-frame GIF of the stream's header and frame `index`.
QByteArray singleFrame(const QByteArray& bytes, const Layout& layout, std::size_t index);

}  // namespace GifBlocks
