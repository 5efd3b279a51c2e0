#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>

class XcbConnection;

// Reads pixels of a drawable (the root window, a window pixmap) into RGBA images. Uses one MIT-SHM
// segment, reused between grabs, when the server shares memory with us; plain GetImage otherwise.
class X11FrameGrabber {
public:
    explicit X11FrameGrabber(XcbConnection& connection);
    ~X11FrameGrabber();
    X11FrameGrabber(const X11FrameGrabber&) = delete;
    X11FrameGrabber& operator=(const X11FrameGrabber&) = delete;

    // rect is in the drawable's coordinates and must lie inside it. depth 32 drawables keep their alpha.
    std::optional<QImage> grab(std::uint32_t drawable, const QRect& rect, int depth);
    // Draws the pointer (XFixes cursor image) into an image of the screen area starting at origin.
    void drawCursor(QImage& image, QPoint origin);

    bool usesSharedMemory() const { return shmAvailable_; }
    // Gives the shared segment back; the next grab makes a new one.
    void releaseSegment();

private:
    bool ensureSegment(std::size_t bytes);
    std::optional<QImage> grabShared(std::uint32_t drawable, const QRect& rect, bool withAlpha);
    std::optional<QImage> grabPlain(std::uint32_t drawable, const QRect& rect, bool withAlpha);
    bool supportsDepth(int depth) const;

    XcbConnection& connection_;
    bool shmAvailable_ = false;
    bool xfixesReady_ = false;
    int shmId_ = -1;
    std::uint32_t segment_ = 0;
    std::uint8_t* memory_ = nullptr;
    std::size_t capacity_ = 0;
};
