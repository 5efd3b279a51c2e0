#include "Models/Browse/BrowseFolderURL.h"

#include <QDir>
#include <QFileInfo>

namespace BrowseFolderURL {

QUrl standardized(const QUrl& url) { return fromPath(url.toLocalFile()); }

QUrl fromPath(const QString& path) {
    // cleanPath resolves "." and ".." textually, like a URL's standard form ("/.." is "/").
    const QString absolute = path.startsWith(u'/') ? path : QDir::current().absoluteFilePath(path);
    QString clean = QDir::cleanPath(absolute);
    // Above the root there is only the root ("/.." is "/"); cleanPath keeps such components.
    while (clean == QLatin1String("/..") || clean.startsWith(QLatin1String("/../")))
        clean = clean.mid(3).isEmpty() ? QStringLiteral("/") : clean.mid(3);
    return QUrl::fromLocalFile(clean);
}

QUrl parent(const QUrl& url) {
    const QString path = standardized(url).toLocalFile();
    if (path == QLatin1String("/")) return fromPath(path);
    return fromPath(path + QStringLiteral("/.."));
}

QString lastComponent(const QUrl& url) {
    const QString path = standardized(url).toLocalFile();
    if (path == QLatin1String("/")) return path;
    return QFileInfo(path).fileName();
}

}  // namespace BrowseFolderURL
