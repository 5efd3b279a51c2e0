#include "Platform/Images/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {
namespace {

struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool isRegular(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) {
    // Opening a device can have effects of its own: check the path first. O_NONBLOCK keeps the
    // open from waiting for a writer when a FIFO is swapped in after the check; fstat then decides.
    if (!isRegular(path)) return std::nullopt;
    const FileDescriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const qint64 size = status.st_size;
    if (size < 0 || size > maxBytes) return std::nullopt;

    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t count = ::read(file.fd, bytes.data() + done, size_t(size - done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;  // shortened since it was opened
        done += count;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

}  // namespace RegularFile
