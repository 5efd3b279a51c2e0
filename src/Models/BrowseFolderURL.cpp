/*
 * Reduces folder URLs and paths to one absolute, dot-free file URL; parent and lastComponent
 * compare and cut only that form.
 */
#include "Models/BrowseFolderURL.h"

#include <QDir>
#include <QFileInfo>

namespace BrowseFolderURL {

QUrl standardized(const QUrl& url) {
    return fromPath(url.toLocalFile());
}

QUrl fromPath(const QString& path) {
    // cleanPath resolves "." and ".." textually, as the spec's standardisation does ("/.." is "/").
    const QString absolute = path.startsWith(u'/') ? path : QDir::current().absoluteFilePath(path);
    return QUrl::fromLocalFile(QDir::cleanPath(absolute));
}

QUrl parent(const QUrl& url) {
    const QString path = standardized(url).toLocalFile();
    // Root is its own parent, so walking upwards ends here.
    if (path == QLatin1String("/")) return fromPath(path);
    // "/a/b" becomes "/a/b/..", which cleanPath folds to "/a".
    return fromPath(path + QStringLiteral("/.."));
}

QString lastComponent(const QUrl& url) {
    const QString path = standardized(url).toLocalFile();
    if (path == QLatin1String("/")) return path;
    return QFileInfo(path).fileName();
}

}  // namespace BrowseFolderURL
