#pragma once

#include "Platform/X11/X11PixelConversion.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class XcbConnection;

// Reads pixels of a drawable (the root window, a window pixmap) into RGBA images. Uses one MIT-SHM
// segment, reused between grabs, when the server shares memory with us; plain GetImage otherwise.
class X11FrameGrabber {
    struct Segment;
    struct SegmentHome;

public:
    explicit X11FrameGrabber(XcbConnection& connection);
    ~X11FrameGrabber();
    X11FrameGrabber(const X11FrameGrabber&) = delete;
    X11FrameGrabber& operator=(const X11FrameGrabber&) = delete;

    // Whether pixels of `depth` can be read: a TrueColor visual of 16, 24 or 32 bits per pixel.
    bool canRead(int depth) const;
    // That depth's pixels in a few words for a message ("8-bit PseudoColor").
    QString describeDepth(int depth) const;

    // rect is in the drawable's coordinates and must lie inside it. depth 32 drawables keep their alpha;
    // every other depth is read into opaque RGBA.
    std::optional<QImage> grab(std::uint32_t drawable, const QRect& rect, int depth);
    // The same pixels of a 24-bit drawable as the server lays them out, Format_RGB32: an image shown
    // on screen takes them without a conversion. With shared memory the image is the segment itself
    // (no copy), lent to it until its last copy is gone. Other layouts of depth 24 or less come
    // converted to Format_RGB32; depth 32 gives grab()'s RGBA image.
    std::optional<QImage> grabNative(std::uint32_t drawable, const QRect& rect, int depth);
    // The server's name for the shared segment that holds an image grabNative lent it (its pixels
    // start the segment, rows packed), so the server can read them in place; 0 for any other image.
    // Valid while the image's pixels live.
    static std::uint32_t sharedSegmentOf(const QImage& image);
    // Draws the pointer (XFixes cursor image) into an image of the screen area starting at origin.
    void drawCursor(QImage& image, QPoint origin);

    bool usesSharedMemory() const { return shmAvailable_; }
    // Gives the shared segment back; the next grab makes a new one. A segment lent to an image is
    // given back when the image goes.
    void releaseSegment();

private:
    // A segment of at least `bytes`, taken out of the home; absent when none can be made.
    std::optional<Segment> takeSegment(std::size_t bytes);
    void keepSegment(Segment segment);
    // Fills the segment with the area in bands; for each band as it arrives, `band(top, rows)`.
    bool readShared(const Segment& segment, std::uint32_t drawable, const QRect& rect, qsizetype stride,
                    const std::function<void(int top, int rows)>& band);
    std::optional<QImage> grabShared(std::uint32_t drawable, const QRect& rect,
                                     const X11PixelConversion::PixelLayout& layout, bool withAlpha);
    std::optional<QImage> grabSharedNative(std::uint32_t drawable, const QRect& rect);
    std::optional<QImage> grabPlain(std::uint32_t drawable, const QRect& rect,
                                    const X11PixelConversion::PixelLayout& layout, bool withAlpha);
    // The server's layout for pixels of `depth`; absent when its visual is not TrueColor.
    std::optional<X11PixelConversion::PixelLayout> layoutOf(int depth) const;

    XcbConnection& connection_;
    bool shmAvailable_ = false;
    bool xfixesReady_ = false;
    std::shared_ptr<SegmentHome> home_;
};
