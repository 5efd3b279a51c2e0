#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

// Where captures come from: the X server in the program, a fake in tests.
class ScreenSource {
public:
    // One monitor, in the X server's pixels (global root coordinates).
    struct Monitor {
        QString name;
        QRect pixelRect;
    };

    // One top-level window the user could pick, front to back in windows(). pixelFrame includes the
    // window manager's decorations.
    struct Window {
        std::uint32_t windowID = 0;
        QString appName;  // WM_CLASS class name; empty when unknown
        QString title;
        QRect pixelFrame;
        std::optional<std::int64_t> pid;  // _NET_WM_PID
    };

    // Whether the screen's pixels can be read: no X server or a refused read is `refused` (what a
    // missing permission means elsewhere); a screen whose pixels hold no colours we can read (a
    // colour-mapped 8-bit visual) is `unsupportedPixels`.
    enum class Access { readable, refused, unsupportedPixels };

    virtual ~ScreenSource() = default;

    virtual Access access() = 0;
    bool canReadScreen() { return access() == Access::readable; }
    // The screen's pixel format in a few words ("8-bit PseudoColor"), for the unsupportedPixels message.
    virtual QString pixelFormat() { return {}; }
    virtual QList<Monitor> monitors() = 0;
    // The pixels of an area of the screen as shown now, Format_RGBA8888_Premultiplied; absent on failure.
    virtual std::optional<QImage> grab(const QRect& pixelRect, bool includeCursor) = 0;
    // The same pixels in the layout the screen keeps them in (Format_RGB32 on X), for a picture
    // shown on screen as it is: drawing it then copies, not converts. Other formats may come too.
    virtual std::optional<QImage> grabNative(const QRect& pixelRect, bool includeCursor) {
        return grab(pixelRect, includeCursor);
    }
    // Normal windows that are shown, front to back: docks, desktops and notifications are left out.
    virtual QList<Window> windows() = 0;
    // The window's own pixels (frame included) when a compositor keeps them off screen; absent when
    // only the screen shows them. includeCursor draws the pointer where it is over the window.
    virtual std::optional<QImage> windowPixels(std::uint32_t windowID, bool includeCursor) = 0;
    // Has the X server keep the window's own pixels (its frame included) until released, also
    // without a compositor, so windowPixels reads them without what covers the window; the window
    // is asked to draw itself again, as what was first kept is what the screen showed there. The
    // screen shows the window as before. False when the server cannot.
    virtual bool keepWindowPixels(std::uint32_t windowID) { return false; }
    virtual void releaseWindowPixels(std::uint32_t windowID) {}
    // Gives back memory kept only to make the next grab quicker (a screen-sized buffer).
    virtual void releaseMemory() {}
};
