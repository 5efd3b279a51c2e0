/*
 * Turns inotify events into one delayed callback. watch() opens a descriptor whose notifier runs
 * readEvents(); that empties the queue and restarts the debounce timer, which calls onChange_ when
 * it expires. stop() undoes all of it and also runs before each new watch and on destruction.
 */
#include "Platform/Desktop/DirectoryWatcher.h"

#include "Platform/Desktop/TimerSource.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

DirectoryWatcher::DirectoryWatcher(TimerSource& timers)
    : debounce_(timers.makeTimer(false, [this] {
          // The callback may stop or re-point this watcher: keep it alive for the call.
          const std::function<void()> callback = onChange_;
          if (callback) callback();
      })) {}

DirectoryWatcher::~DirectoryWatcher() { stop(); }

void DirectoryWatcher::watch(const QString& directory, std::function<void()> onChange) {
    stop();
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    // IN_ONLYDIR makes adding the watch fail when the path is not a folder.
    constexpr uint32_t events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE |
                                IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (::inotify_add_watch(fd, QFile::encodeName(directory).constData(), events) < 0) {
        ::close(fd);
        return;
    }
    // Members are set only once the watch exists, so a failure above leaves the idle state stop()
    // made.
    fd_ = fd;
    onChange_ = std::move(onChange);
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

void DirectoryWatcher::stop() {
    debounce_->stop();
    // The notifier goes before the descriptor is closed, so it never listens on a closed or reused
    // number.
    notifier_.reset();
    onChange_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void DirectoryWatcher::readEvents() {
    // The events themselves do not matter, only that there were some: drain and restart the wait.
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (true) {
        // The descriptor is non-blocking: an empty queue makes read() fail and ends the loop
        // instead of hanging the thread.
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count > 0) {
            any = true;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        break;
    }
    if (!any) return;
    // Events at 0, 100 and 200 ms thus give one call at about 420 ms.
    debounce_->start(std::chrono::milliseconds(debounceMilliseconds));
}
