// Favourite places and the Trash of the browser.
#include "Engine/Browse/BrowseEngine.h"

#include "Engine/ImageIOHelper.h"
#include "Models/Browse/BrowseFolderURL.h"
#include "Models/L10n.h"
#include "Platform/Desktop/FreedesktopTrash.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace BrowseEngine {
namespace {

// The returned folder need not exist: an unconfigured desktop yields "Desktop" under home, and
// defaultFavoriteFolders drops it if it is not there.
QString standardLocation(QStandardPaths::StandardLocation location, const QString& fallbackName) {
    const QString path = QStandardPaths::writableLocation(location);
    // Qt answers the home folder itself when the XDG folder is not configured.
    if (!path.isEmpty() && QDir::cleanPath(path) != QDir::cleanPath(QDir::homePath())) return path;
    return QDir::home().filePath(fallbackName);
}

}  // namespace

std::vector<BrowseFavoriteFolder> defaultFavoriteFolders(const QString& screenshotsFolder) {
    struct Candidate {
        const char* id;
        const char* title;
        const char* systemImage;
        QString path;
    };
    // The order matters twice: it is the order of the result, and when two candidates share a
    // folder the earlier one keeps its id and title.
    const Candidate candidates[] = {
        {"desktop", "桌面", "menubar.dock.rectangle",
         standardLocation(QStandardPaths::DesktopLocation, QStringLiteral("Desktop"))},
        {"downloads", "下载", "arrow.down.circle",
         standardLocation(QStandardPaths::DownloadLocation, QStringLiteral("Downloads"))},
        {"pictures", "图片文件夹", "photo.on.rectangle", ImageIOHelper::picturesDirectory()},
        {"screenshots", "截屏", "camera.viewfinder", screenshotsFolder},
        {"home", "主目录", "house", QDir::homePath()},
    };
    std::vector<BrowseFavoriteFolder> places;
    for (const Candidate& candidate : candidates) {
        if (candidate.path.isEmpty()) continue;
        const QUrl url = BrowseFolderURL::fromPath(candidate.path);
        const QFileInfo info(url.toLocalFile());
        if (!info.exists() || !info.isDir()) continue;
        // With screenshots saved to the desktop, for example, the folder is listed once, as
        // "desktop".
        const bool seen =
            std::any_of(places.begin(), places.end(), [&](const auto& place) { return place.url == url; });
        if (seen) continue;
        // The titles hold Chinese text and need UTF-8 decoding; ids and icon names are plain
        // ASCII.
        places.push_back({QString::fromLatin1(candidate.id), L10n::text(QString::fromUtf8(candidate.title)),
                          QString::fromLatin1(candidate.systemImage), url});
    }
    return places;
}

// There is no rollback. For files a, b and c where b fails, a stays in the Trash, c is not tried,
// and the failure carries b, the reason and the list holding a.
std::expected<std::vector<QUrl>, BrowseTrashFailure> recycleToTrash(const QList<QUrl>& urls) {
    std::vector<QUrl> moved;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        // A vanished file (a dangling link included) is neither moved nor a failure.
        if (!QFileInfo::exists(path)) continue;
        // A real freedesktop Trash or nowhere: the file stays and the reason is given.
        const std::expected<QString, QString> trashed = FreedesktopTrash::moveToTrash(path);
        if (!trashed) return std::unexpected(BrowseTrashFailure{url, trashed.error(), std::move(moved)});
        // Recorded only after the move succeeded, so the list never names a skipped file.
        moved.push_back(url);
    }
    return moved;
}

}  // namespace BrowseEngine
