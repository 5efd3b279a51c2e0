#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class QMimeData;

// Turns a drop into one list of file URLs delivered once, later, on the main thread.
namespace DropURLHelper {

// Whether the drop carries at least one file.
bool carriesFiles(const QMimeData* data);
// True (accept the drop) as soon as one item is a file; `completion` then runs once with the
// file URLs, and only when there is at least one. Other items (text, web links) are skipped.
bool loadFileURLs(const QMimeData* data, std::function<void(const QList<QUrl>&)> completion);

}  // namespace DropURLHelper
