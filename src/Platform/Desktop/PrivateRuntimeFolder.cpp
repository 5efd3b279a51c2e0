/*
 * Creates or adopts one folder under the runtime directory and returns its path only once type,
 * owner and mode have been checked.
 */
#include "Platform/Desktop/PrivateRuntimeFolder.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateRuntimeFolder {

std::optional<QString> ensure(const QString& name) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return std::nullopt;
    const QString path = runtime + u'/' + name;
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is no failure here; the checks below decide whether it will do.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat info {};
    // lstat: a symlink planted in our place is refused, not followed.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        return std::nullopt;
    }
    // Only the permission bits are compared: a folder found at 0755 is set to 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return std::nullopt;
    return path;
}

}  // namespace PrivateRuntimeFolder
