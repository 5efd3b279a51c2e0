#pragma once

#include <QList>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class Timer;
class TimerSource;
class XcbConnection;

// Tells when an area of the screen has been drawn again after windows over it went away. Without a
// compositor the windows below repaint what was uncovered in their own time; reading the screen
// before that shows what was there before. Watches the X server's damage reports on the root
// window from the moment it is made; main thread.
class X11RepaintWatcher {
public:
    // `area` in root-window pixels. Without an X server or its damage extension nothing is watched.
    X11RepaintWatcher(QList<QRect> area, TimerSource& timers);
    ~X11RepaintWatcher();
    X11RepaintWatcher(const X11RepaintWatcher&) = delete;
    X11RepaintWatcher& operator=(const X11RepaintWatcher&) = delete;

    // Calls `settled` once a whole `quiet` interval passed with nothing drawn in the area, or at
    // `deadline` however busy it stays; at once when nothing is watched. Watching stops before
    // `settled` runs.
    void whenSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline,
                     std::function<void()> settled);

private:
    bool takeDamage();
    void finish();
    void stopWatching();

    std::unique_ptr<XcbConnection> connection_;
    std::uint32_t damage_ = 0;
    std::uint8_t notifyEvent_ = 0;
    QList<QRect> area_;
    TimerSource& timers_;
    std::unique_ptr<Timer> quietTimer_;
    std::unique_ptr<Timer> deadlineTimer_;
    std::function<void()> settled_;
};
