#pragma once

#include "Platform/X11/ScreenSource.h"

#include <QHash>

#include <memory>
#include <optional>
#include <mutex>

class XcbConnection;
class X11FrameGrabber;

// The X server as a screen source: RandR monitors, root-window grabs (MIT-SHM), the XFixes
// pointer, EWMH window lists and Composite window pixmaps.
class X11ScreenSource final : public ScreenSource {
public:
    // Absent when no X server can be reached.
    static std::unique_ptr<X11ScreenSource> open();

    // The process's capture connection, kept between captures so its shared-memory segment is
    // reused; opened again when the server went away. One thread at a time holds the lease; the
    // same thread may lease again while it waits inside (hiding our windows runs the event loop).
    class Lease {
    public:
        Lease(Lease&&) = default;  // the moved-from lease no longer owns the lock
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        // The shared source; one that reads nothing when no X server can be reached.
        ScreenSource& source() const;

    private:
        friend class X11ScreenSource;
        Lease() = default;
        std::unique_lock<std::recursive_mutex> lock_;
        X11ScreenSource* source_ = nullptr;
    };
    static Lease shared();
    ~X11ScreenSource() override;

    Access access() override;
    QString pixelFormat() override;
    QList<Monitor> monitors() override;
    std::optional<QImage> grab(const QRect& pixelRect, bool includeCursor) override;
    std::optional<QImage> grabNative(const QRect& pixelRect, bool includeCursor) override;
    QList<Window> windows() override;
    std::optional<QImage> windowPixels(std::uint32_t windowID, bool includeCursor) override;

    bool keepWindowPixels(std::uint32_t windowID) override;
    void releaseWindowPixels(std::uint32_t windowID) override;
    void releaseMemory() override;
    bool usesSharedMemory() const;

private:
    explicit X11ScreenSource(std::unique_ptr<XcbConnection> connection);
    QRect rootRect() const;
    bool compositorRuns();
    // Composite 0.2 or later (window pixmaps), asked once per connection.
    bool namesWindowPixmaps();

    std::unique_ptr<XcbConnection> connection_;
    std::unique_ptr<X11FrameGrabber> grabber_;
    std::optional<bool> namesWindowPixmaps_;
    QHash<std::uint32_t, int> keptFrames_;  // top-level windows redirected by us, by how often
};
