#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class Timer;
class TimerSource;

// Tells that a folder changed: entries created, deleted, moved in or out, changed attributes,
// finished writes, or the folder itself deleted or moved. A burst of changes is one call, 220 ms
// after its last event. inotify events arrive on the main thread, so the callback runs there and
// needs no lock; it is never called after stop(), watch() elsewhere or destruction.
class DirectoryWatcher {
public:
    static constexpr int debounceMilliseconds = 220;

    explicit DirectoryWatcher(TimerSource& timers);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Stops any earlier watch first; a folder that cannot be watched leaves the watcher idle.
    void watch(const QString& directory, std::function<void()> onChange);
    void stop();

    // The inotify descriptor, -1 while idle.
    int fileDescriptor() const { return fd_; }

private:
    void readEvents();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<Timer> debounce_;
    std::function<void()> onChange_;
};
