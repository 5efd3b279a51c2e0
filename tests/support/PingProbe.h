#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

// Sends _NET_WM_PING to a window over and over, as a window manager does, on a connection and
// thread of its own. The window answers from its interface thread, so a stall there shows: for each
// answer it keeps how long it took (the machine's load included) and how long the interface thread of
// process `pid` ran meanwhile (which a busy machine does not lengthen).
class PingProbe {
public:
    struct Answer {
        double milliseconds = 0;
        double interfaceRunningMilliseconds = 0;
    };

    PingProbe(xcb_window_t window, qint64 pid);
    ~PingProbe();
    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;

    std::vector<Answer> answers() const;
    std::size_t answerCount() const;
    // How long the interface thread has run since the ping still waiting for its answer was sent.
    double runningSinceUnanswered() const;

private:
    void run();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_;
    qint64 pid_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t ping_ = XCB_ATOM_NONE;
    std::atomic_bool stop_ = false;
    std::atomic<double> sentAtRunning_ = -1;
    mutable std::mutex mutex_;
    std::vector<Answer> answers_;
    std::thread thread_;
};
