#pragma once

#include "Models/Browse/BrowseImageMetadata.h"

#include <QString>
#include <QUrl>

#include <vector>

// The label and value rows of the picture information card, in order, each only when the picture
// has that fact. Labels are looked up; values are shown as they are.
namespace BrowseInfoRows {

struct Row {
    QString label;
    QString value;
    friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> fileRows(const BrowseImageMetadata& metadata, const QUrl& itemURL);
// Empty when the file carries no camera text.
std::vector<Row> cameraRows(const BrowseImageMetadata& metadata);
// "yyyy-MM-dd HH:mm" in the user's time zone.
QString formatDate(const QDateTime& date);

}  // namespace BrowseInfoRows
