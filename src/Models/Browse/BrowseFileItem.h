#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One image file of the browsed folder, as the folder scan saw it. Identity is the URL; equality
// also compares name, extension, size and both dates, so a rewritten file is a different item.
struct BrowseFileItem {
    QUrl url;
    QString name;
    QString fileExtension;  // always lower case
    qint64 fileSize = 0;
    QDateTime modifiedDate;
    QDateTime createdDate;

    // An absent name is the URL's last path component, an absent extension the URL's; the
    // extension is lower-cased either way.
    static BrowseFileItem make(const QUrl& url, std::optional<QString> name, std::optional<QString> fileExtension,
                               qint64 fileSize, const QDateTime& modifiedDate, const QDateTime& createdDate);

    bool isAnimatedCandidate() const { return fileExtension == QLatin1String("gif"); }
    // path#milliseconds since 2001-01-01 UTC (truncated)#size: the key of both image caches, so an
    // edited file never meets a stale entry.
    QString cacheKey() const;

    friend bool operator==(const BrowseFileItem&, const BrowseFileItem&) = default;
};

// The date a missing file date falls back to: the earliest representable day.
QDateTime browseDistantPast();
