#pragma once

#include <QList>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class XcbConnection;

// Tells when top-level windows have left the screen, from the X server's own unmap notices for the
// frames the window manager put around them (or the windows themselves without one). Made before
// the windows are hidden, so no notice is missed; main thread.
class X11UnmapWatcher {
public:
    // Watches those of `windows` that are mapped now. Without an X server nothing is watched.
    explicit X11UnmapWatcher(const QList<std::uintptr_t>& windows);
    ~X11UnmapWatcher();
    X11UnmapWatcher(const X11UnmapWatcher&) = delete;
    X11UnmapWatcher& operator=(const X11UnmapWatcher&) = delete;

    // Reads the notices that arrived; true once every watched frame is unmapped (or gone).
    bool poll();
    // Blocks until poll() is true or `limit` passes; true when the windows went away in time.
    bool wait(std::chrono::milliseconds limit);
    // The connection's socket, to wait for notices in an event loop; -1 without a connection.
    int socket() const;
    // Where the watched frames were on the screen, in root-window pixels: what they uncover.
    const QList<QRect>& area() const { return area_; }
    // The watched frames, one for each rectangle of area().
    const QList<std::uint32_t>& frames() const { return frames_; }

private:
    std::unique_ptr<XcbConnection> connection_;
    std::vector<std::uint32_t> mapped_;
    QList<QRect> area_;
    QList<std::uint32_t> frames_;
};
