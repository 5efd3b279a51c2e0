#pragma once

#include <QString>
#include <QUrl>

// One subfolder of the browsed folder, for the sidebar.
struct BrowseSubfolderItem {
    QUrl url;
    QString name;

    friend bool operator==(const BrowseSubfolderItem&, const BrowseSubfolderItem&) = default;
};
