#include "support/InterfaceStallWatch.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using std::chrono::nanoseconds;

// The scheduler's line: nanoseconds on a core, nanoseconds waiting for one, time slices.
ThreadTimes parse(const char* line) {
    const QList<QByteArray> fields = QByteArray(line).trimmed().split(' ');
    if (fields.size() < 2) return {};
    return {nanoseconds(fields[0].toLongLong()), nanoseconds(fields[1].toLongLong())};
}

ThreadTimes readFrom(int fd) {
    char line[128] = {};
    if (fd < 0 || ::pread(fd, line, sizeof line - 1, 0) <= 0) return {};
    return parse(line);
}

ThreadTimes readPath(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    const ThreadTimes times = readFrom(fd);
    if (fd >= 0) ::close(fd);
    return times;
}

nanoseconds cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// Everything below runs on the interface thread only.
struct Stretch {
    std::chrono::steady_clock::time_point wall;
    nanoseconds cpu;
    nanoseconds waiting;
};
std::vector<InterfaceStallWatch*> watches;
int depth = 0;
std::optional<Stretch> current;
bool timed = false;

Stretch now() {
    // Opened once, by the interface thread: "thread-self" names the thread that opens it.
    static const int schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    return {std::chrono::steady_clock::now(), cpuNow(), readFrom(schedstat).waiting};
}

void begin() {
    if (!watches.empty()) current = now();
}

}  // namespace

ThreadTimes threadTimes() { return readPath("/proc/thread-self/schedstat"); }

ThreadTimes threadTimes(qint64 pid, qint64 tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/task/%lld/schedstat", static_cast<long long>(pid),
                  static_cast<long long>(tid));
    return readPath(path);
}

InterfaceStallWatch::InterfaceStallWatch() {
    EXPECT_TRUE(timed) << "the test program's application is not a StallTimedApplication";
    watches.push_back(this);
}

InterfaceStallWatch::~InterfaceStallWatch() { std::erase(watches, this); }

std::string InterfaceStallWatch::summary() const {
    char text[128];
    std::snprintf(text, sizeof text, "longest event: %.1f ms running, %.1f ms blocked", longestRunning_.count() / 1e6,
                  longestBlocked_.count() / 1e6);
    return text;
}

void InterfaceStallWatch::reset() {
    longestRunning_ = {};
    longestBlocked_ = {};
}

void InterfaceStallWatch::take(nanoseconds running, nanoseconds blocked) {
    longestRunning_ = std::max(longestRunning_, running);
    longestBlocked_ = std::max(longestBlocked_, blocked);
}

void InterfaceStallWatch::eventBegins() {
    if (depth++ == 0) begin();
}

void InterfaceStallWatch::eventEnds() {
    if (--depth == 0) finishStretch();
}

void InterfaceStallWatch::finishStretch() {
    if (!current) return;
    const Stretch start = *current;
    current.reset();
    const Stretch end = now();
    const nanoseconds running = end.cpu - start.cpu;
    const nanoseconds wall = std::chrono::duration_cast<nanoseconds>(end.wall - start.wall);
    // The rest of the wall time, less the wait for a core, was spent blocked.
    const nanoseconds blocked = std::max(nanoseconds(0), wall - running - (end.waiting - start.waiting));
    for (InterfaceStallWatch* watch : watches) watch->take(running, blocked);
}

void InterfaceStallWatch::loopTakesEvents() {
    if (depth == 0 || !current) return;
    // The stretch so far ends here; what the outer handling does after the nested loop is a new one.
    finishStretch();
    begin();
}

void InterfaceStallWatch::applicationIsTimed() { timed = true; }
