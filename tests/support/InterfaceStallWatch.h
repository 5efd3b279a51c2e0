#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <chrono>
#include <string>

// What a thread has done by now, as the scheduler counts it.
struct ThreadTimes {
    std::chrono::nanoseconds running{0};  // on a core
    std::chrono::nanoseconds waiting{0};  // ready to run, waiting for a core
};

// The calling thread's times; those of thread `tid` of another process (its interface thread is the
// process's own id). Zero when the scheduler's counts cannot be read.
ThreadTimes threadTimes();
ThreadTimes threadTimes(qint64 pid, qint64 tid);

// Whether the interface thread stalled: the longest stretch it spent inside the handling of one
// event (the outermost; a nested event loop taking events again ends the stretch), counted on the
// thread's own clocks, so a busy machine that keeps the thread waiting for a core cannot make a
// stall of it. Running: the thread's CPU time in the stretch. Blocked: its wall time neither running
// nor waiting for a core (a file, a lock, another process waited for inside the handling).
// The test program's application must be a StallTimedApplication.
class InterfaceStallWatch {
public:
    // Only a real stall crosses it: seconds of work or waiting on the interface thread, which a
    // sanitizer's slower code alone does not reach.
#if defined(__SANITIZE_THREAD__)
    static constexpr std::chrono::milliseconds fence{20000};
#elif defined(__SANITIZE_ADDRESS__)
    static constexpr std::chrono::milliseconds fence{4000};
#else
    static constexpr std::chrono::milliseconds fence{2000};
#endif

    InterfaceStallWatch();
    ~InterfaceStallWatch();
    InterfaceStallWatch(const InterfaceStallWatch&) = delete;
    InterfaceStallWatch& operator=(const InterfaceStallWatch&) = delete;

    std::chrono::nanoseconds longestRunning() const { return longestRunning_; }
    std::chrono::nanoseconds longestBlocked() const { return longestBlocked_; }
    bool stalled() const { return longestRunning_ >= fence || longestBlocked_ >= fence; }
    // "longest event: 12.3 ms running, 0.4 ms blocked", for a message or the log.
    std::string summary() const;
    // Forgets what was seen so far.
    void reset();

    // Called by StallTimedApplication on the interface thread.
    static void eventBegins();
    static void eventEnds();
    static void loopTakesEvents();
    static void applicationIsTimed();

private:
    static void finishStretch();
    void take(std::chrono::nanoseconds running, std::chrono::nanoseconds blocked);

    std::chrono::nanoseconds longestRunning_{0};
    std::chrono::nanoseconds longestBlocked_{0};
};

// The test program's application: every event handled on its thread is timed for the watches.
template <typename Base>
class StallTimedApplication : public Base {
public:
    StallTimedApplication(int& argc, char** argv) : Base(argc, argv) {
        InterfaceStallWatch::applicationIsTimed();
        // A nested event loop (a dialog's, a wait's) takes events again: the thread answers.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(this->thread());
        if (!dispatcher) return;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { InterfaceStallWatch::loopTakesEvents(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         [] { InterfaceStallWatch::loopTakesEvents(); });
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != this->thread()) return Base::notify(receiver, event);
        InterfaceStallWatch::eventBegins();
        const bool handled = Base::notify(receiver, event);
        InterfaceStallWatch::eventEnds();
        return handled;
    }
};
