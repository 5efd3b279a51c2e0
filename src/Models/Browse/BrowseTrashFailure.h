#pragma once

#include <QString>
#include <QUrl>

#include <vector>

// Why a move to the Trash stopped, and what had moved before it did.
struct BrowseTrashFailure {
    QUrl url;                 // the file that could not be moved
    QString message;          // localised
    std::vector<QUrl> moved;  // in order
};
