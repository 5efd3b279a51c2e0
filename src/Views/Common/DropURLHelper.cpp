#include "Views/Common/DropURLHelper.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QTimer>

namespace DropURLHelper {

namespace {

QList<QUrl> fileURLs(const QMimeData* data) {
    QList<QUrl> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isValid() && url.isLocalFile()) files.append(url);
    }
    return files;
}

}  // namespace

bool carriesFiles(const QMimeData* data) { return !fileURLs(data).isEmpty(); }

bool loadFileURLs(const QMimeData* data, std::function<void(const QList<QUrl>&)> completion) {
    const QList<QUrl> files = fileURLs(data);
    if (files.isEmpty()) return false;
    // The drop's data belongs to the drag; the list is copied and handed over after the drop ends.
    QTimer::singleShot(0, QCoreApplication::instance(), [files, completion = std::move(completion)] {
        if (completion) completion(files);
    });
    return true;
}

}  // namespace DropURLHelper
