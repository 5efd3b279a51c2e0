#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <memory>

// A frozen picture drawn into a window by the X server, darkened outside a bright part, straight
// from the shared memory the picture was grabbed into: none of its pixels are copied or sent by us.
class X11WindowBackdrop {
public:
    // Absent when `frozen` does not lie in a segment the server shares with us
    // (X11FrameGrabber::sharedSegmentOf), the server lacks XRender or shared pixmaps, or the window's
    // depth or size differ from the picture's. The backdrop must go before the picture's pixels.
    static std::unique_ptr<X11WindowBackdrop> create(std::uintptr_t window, const QImage& frozen);
    ~X11WindowBackdrop();
    X11WindowBackdrop(const X11WindowBackdrop&) = delete;
    X11WindowBackdrop& operator=(const X11WindowBackdrop&) = delete;

    // Draws the part of the window in `area` (device pixels): the picture, with black of opacity
    // `dim` laid over it outside `bright`.
    void draw(const QRegion& area, double dim, const QRect& bright) const;

private:
    X11WindowBackdrop() = default;

    std::uint32_t pixmap_ = 0;
    std::uint32_t source_ = 0;  // the picture over the pixmap
    std::uint32_t target_ = 0;  // the picture over the window
    QRect bounds_;
};
