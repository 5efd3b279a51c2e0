// The browser as a mode of the main window.
#include "State/Browse/BrowseViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/Browse/BrowseFolderURL.h"
#include "Models/L10n.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Fits the browser into the main window: it turns the files handed to it into a folder to open,
// and describes what an export would write. The request follows the focused picture, or the
// viewer's selection rectangle when one is set, and this name steps in when neither gives a usable
// file name.
const QString fallbackName = QStringLiteral("korvane_browse");

}  // namespace

bool BrowseViewModel::prepareExport() {
    if (isFullscreenPresented_) exitFullscreenIntoViewerPreservingSelection();
    return true;
}

ExportSheetRequest BrowseViewModel::exportRequest() {
    ExportSheetRequest request;
    const std::optional<BrowseFileItem> item = focusedItem();
    if (isViewingSingleImage() && viewer_.selectionRect) {
        const QString base = item ? QFileInfo(item->name).completeBaseName() : QString();
        request.title = L10n::text(QStringLiteral("导出选区图片"));
        // Cuts only at the last dot: cat.photo.jpg becomes cat.photo_crop. A name like .png has an
        // empty base and takes the fallback.
        request.defaultFileName = (base.isEmpty() ? fallbackName : base) + QStringLiteral("_crop");
    } else {
        request.title = L10n::text(QStringLiteral("导出浏览图片"));
        request.defaultFileName = item ? item->name : fallbackName;
    }
    request.defaultDirectory = defaultExportDirectory();
    request.imageDimensions = exportDimensions();
    request.renderImage = renderImageOf(outputRender());
    // A save finishes on a worker: the message finds the browser only while it lives.
    request.onExported = [self = QPointer(this)](const QString& message) {
        if (self) self->showToast(message);
    };
    return request;
}

QString BrowseViewModel::defaultExportDirectory() const {
    if (currentDirectoryURL_) return currentDirectoryURL_->toLocalFile();
    return ImageIOHelper::picturesDirectory();
}

std::optional<QSize> BrowseViewModel::dimensions() const {
    if (!focusedItem()) return std::nullopt;
    const std::optional<QSize> size = liveDisplayDimensions();
    // An empty or negative size counts as unknown, so callers get either a usable size or none.
    if (!size || size->width() <= 0 || size->height() <= 0) return std::nullopt;
    return size;
}

// Only the first URL decides what opens; the others are ignored.
void BrowseViewModel::addImages(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    // A path that is gone opens its folder too: the browser says what it can show.
    const QUrl url = BrowseFolderURL::standardized(urls.first());
    const QFileInfo info(url.toLocalFile());
    if (info.exists() && info.isDir()) {
        openDirectory(url, std::nullopt, true);
    } else {
        openDirectory(BrowseFolderURL::parent(url), url, true);
    }
}
