#pragma once

#include <QList>
#include <QRect>
#include <QRegion>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Timer;
class TimerSource;
class WaitClock;
class XcbConnection;

// Tells when an area of the screen has been drawn again after windows over it went away. Without a
// compositor the windows below repaint what was uncovered in their own time; reading the screen
// before that shows what was there before. Watches the X server's damage reports on the root
// window from the moment it is made; main thread.
class X11RepaintWatcher {
public:
    // Windows below answer the server's expose within a frame or two; the deadline keeps a window
    // that never stops drawing (a video) from holding up a grab for long.
    static constexpr std::chrono::milliseconds usualQuiet{20};
    static constexpr std::chrono::milliseconds usualDeadline{150};

    // `area` in root-window pixels. Without an X server or its damage extension nothing is watched.
    // Made before `frames` (our top-level frames, one for each rectangle of `area`) leave the
    // screen, it also knows which other windows they uncover: settling then waits for each of those
    // to start drawing (a window may answer the server's expose later than one quiet interval),
    // still no longer than the deadline.
    explicit X11RepaintWatcher(QList<QRect> area, const QList<std::uint32_t>& frames = {});
    ~X11RepaintWatcher();
    X11RepaintWatcher(const X11RepaintWatcher&) = delete;
    X11RepaintWatcher& operator=(const X11RepaintWatcher&) = delete;

    // Calls `settled` once a whole `quiet` interval passed with nothing drawn in the area (and every
    // uncovered window has drawn), or at
    // `deadline` however busy it stays; at once when nothing is watched. Watching stops before
    // `settled` runs.
    void whenSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline, TimerSource& timers,
                     std::function<void()> settled);
    // The same, blocking the calling thread until the area settled or the deadline passed.
    void waitSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline, WaitClock& clock);

private:
    bool takeDamage();
    // Drawing in the area since the last look, or an uncovered window yet to draw.
    bool stillDrawing();
    void finish();
    void stopWatching();

    std::unique_ptr<XcbConnection> connection_;
    std::uint32_t damage_ = 0;
    std::uint8_t notifyEvent_ = 0;
    QList<QRect> area_;
    // What each uncovered window shows of the area, until it draws there once `leaving_` (our
    // frames still on the screen) is empty.
    QList<QRegion> awaited_;
    std::vector<std::uint32_t> leaving_;
    std::unique_ptr<Timer> quietTimer_;
    std::unique_ptr<Timer> deadlineTimer_;
    std::function<void()> settled_;
};
