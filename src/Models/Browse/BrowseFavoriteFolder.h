#pragma once

#include <QString>
#include <QUrl>

// One fixed place of the sidebar and the quick-start page.
struct BrowseFavoriteFolder {
    QString id;     // "desktop", "downloads", "pictures", "screenshots" or "home"
    QString title;  // localised
    QString systemImage;
    QUrl url;

    friend bool operator==(const BrowseFavoriteFolder&, const BrowseFavoriteFolder&) = default;
};
