/*
 * Measures how quickly a window answers pings, from a thread that alone uses the X connection once
 * it is started. The thread sends one ping, polls until the matching answer arrives, stores its
 * two times under the mutex and pauses before the next. Callers get copies of the stored answers,
 * or learn through an atomic how long the current ping has kept the interface thread running.
 */
#include "support/PingProbe.h"

#include "support/InterfaceStallWatch.h"
#include "support/XTools.h"

#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

PingProbe::PingProbe(xcb_window_t window, qint64 pid) : window_(window), pid_(pid) {
    connection_ = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    protocols_ = XTools::atom(connection_, "WM_PROTOCOLS");
    ping_ = XTools::atom(connection_, "_NET_WM_PING");
    // Qt sends the answer to the root window with the structure-notify mask (and the redirect
    // mask the window manager holds): a listener for substructure events alone never hears it.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    // Started last: run() reads the connection and both atoms without a lock.
    thread_ = std::thread([this] { run(); });
}

PingProbe::~PingProbe() {
    stop_ = true;
    // Joined before disconnecting, because run() uses the connection until it returns.
    thread_.join();
    xcb_disconnect(connection_);
}

std::vector<PingProbe::Answer> PingProbe::answers() const {
    const std::scoped_lock lock(mutex_);
    return answers_;
}

std::size_t PingProbe::answerCount() const {
    const std::scoped_lock lock(mutex_);
    return answers_.size();
}

double PingProbe::runningSinceUnanswered() const {
    // Read once, so that run() resetting it to -1 meanwhile cannot slip in between the check and
    // the subtraction. Negative means no ping is waiting. Sent at 120 ms of running time and now
    // at 150, it gives 30.
    const double sentAt = sentAtRunning_;
    if (sentAt < 0) return 0;
    return threadTimes(pid_, pid_).running.count() / 1e6 - sentAt;
}

void PingProbe::run() {
    uint32_t serial = 1;
    while (!stop_) {
        ++serial;
        // On Linux a process's first thread has the process id as its own, hence pid_ twice.
        const double runningBefore = threadTimes(pid_, pid_).running.count() / 1e6;
        sentAtRunning_ = runningBefore;
        QElapsedTimer clock;
        clock.start();
        XTools::sendClientMessage(connection_, window_, protocols_, {ping_, serial, window_});
        bool answered = false;
        // Polled rather than waited for, so that stopping never waits on a window that does not answer.
        while (!answered && !stop_) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> reply(xcb_poll_for_event(connection_),
                                                                             &std::free);
            if (!reply) {
                ::usleep(200);
                continue;
            }
            // The top bit marks events sent by another client: 161 & 0x7f is 33, a client message.
            if ((reply->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(reply.get());
            // The serial is new for each ping, so a late answer to an earlier one is not taken for
            // this one's.
            answered =
                message->type == protocols_ && message->data.data32[0] == ping_ && message->data.data32[1] == serial;
        }
        // Stopped while waiting: the unfinished ping is not stored as an answer.
        if (!answered) break;
        const double latency = clock.nsecsElapsed() / 1e6;
        const double running = threadTimes(pid_, pid_).running.count() / 1e6 - runningBefore;
        sentAtRunning_ = -1;
        {
            const std::scoped_lock lock(mutex_);
            answers_.push_back({latency, running});
        }
        // A window manager's pace, not a flood.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
