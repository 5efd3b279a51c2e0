#include "Models/Browse/BrowseFileItem.h"

#include <QFileInfo>

namespace {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
constexpr qint64 referenceDateOffsetMs = 978307200LL * 1000;

}  // namespace

BrowseFileItem BrowseFileItem::make(const QUrl& url, std::optional<QString> name, std::optional<QString> fileExtension,
                                    qint64 fileSize, const QDateTime& modifiedDate, const QDateTime& createdDate) {
    const QString path = url.toLocalFile();
    QString extension = fileExtension ? *fileExtension : QFileInfo(path).suffix();
    QString displayName = name ? *name : QFileInfo(path).fileName();
    // QFileInfo::suffix() is empty for ".hidden" and "name."; both are the URL's own answer too.
    return {url, std::move(displayName), extension.toLower(), fileSize, modifiedDate, createdDate};
}

QString BrowseFileItem::cacheKey() const {
    const qint64 milliseconds = modifiedDate.toMSecsSinceEpoch() - referenceDateOffsetMs;
    return url.toLocalFile() + u'#' + QString::number(milliseconds) + u'#' + QString::number(fileSize);
}

QDateTime browseDistantPast() {
    static const QDateTime past(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return past;
}
