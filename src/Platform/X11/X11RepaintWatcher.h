#pragma once

#include <QList>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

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
    explicit X11RepaintWatcher(QList<QRect> area);
    ~X11RepaintWatcher();
    X11RepaintWatcher(const X11RepaintWatcher&) = delete;
    X11RepaintWatcher& operator=(const X11RepaintWatcher&) = delete;

    // Calls `settled` once a whole `quiet` interval passed with nothing drawn in the area, or at
    // `deadline` however busy it stays; at once when nothing is watched. Watching stops before
    // `settled` runs.
    void whenSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline, TimerSource& timers,
                     std::function<void()> settled);
    // The same, blocking the calling thread until the area settled or the deadline passed.
    void waitSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline, WaitClock& clock);

private:
    bool takeDamage();
    void finish();
    void stopWatching();

    std::unique_ptr<XcbConnection> connection_;
    std::uint32_t damage_ = 0;
    std::uint8_t notifyEvent_ = 0;
    QList<QRect> area_;
    std::unique_ptr<Timer> quietTimer_;
    std::unique_ptr<Timer> deadlineTimer_;
    std::function<void()> settled_;
};
