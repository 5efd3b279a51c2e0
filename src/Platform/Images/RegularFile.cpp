#include "Platform/Images/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {
namespace {

struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool isRegular(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

// A regular file opened for reading, with its size; the same checks for every reader here.
std::optional<std::pair<FileDescriptor, qint64>> openRegular(const QString& path) {
    // Opening a device can have effects of its own: check the path first. O_NONBLOCK keeps the
    // open from waiting for a writer when a FIFO is swapped in after the check; fstat then decides.
    if (!isRegular(path)) return std::nullopt;
    FileDescriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return std::nullopt;
    return std::pair{std::move(file), qint64(status.st_size)};
}

// Up to `count` bytes from `offset`; fewer when the file ends first.
std::optional<QByteArray> readAt(int fd, qint64 offset, qint64 count) {
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;  // shortened since it was opened
        done += got;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

}  // namespace

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) {
    const auto file = openRegular(path);
    if (!file || file->second > maxBytes) return std::nullopt;
    return readAt(file->first.fd, 0, file->second);
}

std::optional<Ends> readEnds(const QString& path, qint64 headBytes, qint64 tailBytes) {
    const auto file = openRegular(path);
    if (!file) return std::nullopt;
    const qint64 size = file->second;
    const auto head = readAt(file->first.fd, 0, std::min(headBytes, size));
    const qint64 tailStart = std::max<qint64>(0, size - tailBytes);
    const auto tail = readAt(file->first.fd, tailStart, size - tailStart);
    if (!head || !tail) return std::nullopt;
    return Ends{*head, *tail, size};
}

}  // namespace RegularFile
