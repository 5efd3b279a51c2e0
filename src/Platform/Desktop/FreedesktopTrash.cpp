#include "Platform/Desktop/FreedesktopTrash.h"

#include "Models/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace FreedesktopTrash {
namespace {

// Qt's own rule: the folder is made (owner only) when missing, never its parents; a folder already
// there is chosen whatever its rights, so its rights are checked apart.
QString makeTrashDir(const QString& parent, const QString& name) {
    const QDir dir(parent);
    if (dir.mkdir(name))
        QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = dir.filePath(name);
    return QFileInfo(path).isDir() ? path : QString();
}

// The shared $topdir/.Trash counts only as a real folder with the sticky bit.
bool isStickyFolder(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

// access() and not the permission bits: a read-only mount refuses even root.
bool isWritableFolder(const QString& path) {
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

std::optional<dev_t> device(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st.st_dev;
}

// The same choice QFile::moveToTrash makes: on another volume than the home folder, the volume's
// $topdir/.Trash/$uid, else $topdir/.Trash-$uid; failing those or on the home volume, the home Trash.
QString chosenTrash(const QFileInfo& source) {
    const QStorageInfo sourceStorage(source.absolutePath());
    QString trash;
    if (sourceStorage != QStorageInfo(QDir::home())) {
        const QString top = sourceStorage.rootPath();
        const QString uid = QString::number(::getuid());
        const QString shared = QDir(top).filePath(QStringLiteral(".Trash"));
        if (isStickyFolder(shared)) trash = makeTrashDir(shared, uid);
        if (trash.isEmpty()) trash = makeTrashDir(top, QStringLiteral(".Trash-") + uid);
    }
    if (trash.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // The data folder itself is ours to make; Qt would not, and would fall back instead.
        if (!data.isEmpty() && QDir().mkpath(data)) trash = makeTrashDir(data, QStringLiteral("Trash"));
    }
    return trash;
}

}  // namespace

std::expected<QString, QString> destinationFor(const QString& path) {
    const QFileInfo source(path);
    const QString trash = chosenTrash(source);
    if (trash.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return std::unexpected(
            L10n::text(QStringLiteral("无法建立回收站文件夹 %1$@"), QDir(data).filePath(QStringLiteral("Trash"))));
    }
    for (const QString& part : {QStringLiteral("files"), QStringLiteral("info")}) {
        QDir(trash).mkdir(part);
        if (!isWritableFolder(QDir(trash).filePath(part))) {
            return std::unexpected(L10n::text(QStringLiteral("回收站文件夹 %1$@ 不可写"), trash));
        }
    }
    // A rename never crosses volumes; a copy and delete is not what a Trash promises.
    const std::optional<dev_t> trashDevice = device(QDir(trash).filePath(QStringLiteral("files")));
    if (!trashDevice || trashDevice != device(source.absolutePath())) {
        return std::unexpected(L10n::text(QStringLiteral("回收站 %1$@ 与该文件不在同一个卷上"), trash));
    }
    return trash;
}

std::expected<QString, QString> moveToTrash(const QString& path) {
    const std::expected<QString, QString> trash = destinationFor(path);
    if (!trash) return std::unexpected(trash.error());
    QFile file(path);
    if (!file.moveToTrash()) {
        const QString message = file.errorString();
        return std::unexpected(message.isEmpty() ? L10n::text(QStringLiteral("无法移动文件")) : message);
    }
    const QFileInfo landed(file.fileName());
    const QString expected = QFileInfo(QDir(*trash).filePath(QStringLiteral("files"))).canonicalFilePath();
    if (landed.canonicalPath() == expected) return landed.filePath();
    // Anywhere else is no Trash: the file goes back and the stray record is removed.
    QFile::rename(landed.filePath(), path);
    QFile::remove(QDir(landed.absolutePath())
                      .filePath(QStringLiteral("../info/") + landed.fileName() + QStringLiteral(".trashinfo")));
    return std::unexpected(L10n::text(QStringLiteral("文件被移到了回收站以外的位置，已移回原处")));
}

}  // namespace FreedesktopTrash
