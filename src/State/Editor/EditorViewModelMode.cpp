// The editor as a mode of the main window.
#include "State/Editor/EditorViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <QFileInfo>
#include <QPointer>

// Answers what the surrounding window asks of the editor: whether undo and redo are possible, what
// to export and where, which file to open and how to zoom. An export request pairs details read
// now with a render that outputRender prepares for later. Without a document, fallbacks stand in
// for the name and folder.
bool EditorViewModel::canUndo() const { return document_ && !document_->undoStack.empty(); }

bool EditorViewModel::canRedo() const { return document_ && !document_->redoStack.empty(); }

std::optional<OutputRender> EditorViewModel::outputRender() { return outputRender(false); }

ExportSheetRequest EditorViewModel::exportRequest() {
    ExportSheetRequest request;
    request.title = L10n::text(QStringLiteral("导出编辑图片"));
    request.defaultFileName = document_ ? document_->displayName() : QStringLiteral("korvane_edit");
    request.defaultDirectory = defaultExportDirectory();
    request.imageDimensions = exportDimensions();
    request.renderImage = renderImageOf(outputRender(false));
    // A save finishes on a worker: the message finds the editor only while it lives.
    request.onExported = [self = QPointer(this)](const QString& message) {
        if (self) self->showToast(message);
    };
    return request;
}

// Tries the document's own folder first, then the preferred one, then the pictures folder.
QString EditorViewModel::defaultExportDirectory() const {
    if (document_) {
        if (const std::optional<QUrl> folder = document_->sourceDirectoryURL()) return folder->toLocalFile();
    }
    if (preferredExportDirectoryURL_) {
        const QFileInfo folder(preferredExportDirectoryURL_->toLocalFile());
        // The remembered folder may have been removed or replaced by a file since, so it is
        // checked on disk at each call.
        if (folder.exists() && folder.isDir()) return folder.filePath();
    }
    return ImageIOHelper::picturesDirectory();
}

std::optional<QSize> EditorViewModel::dimensions() const {
    if (!document_) return std::nullopt;
    const QSize size = exportDimensions();
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return size;
}

void EditorViewModel::openFiles() {
    if (!runOpenPanel) return;
    const QList<QUrl> chosen =
        runOpenPanel(OpenPanelRequest{.title = L10n::text(QStringLiteral("打开图片")), .allowsMultiple = false});
    // A cancelled panel gives an empty list, which openImage receives as no choice and ignores.
    openImage(chosen.isEmpty() ? std::nullopt : std::optional<QUrl>(chosen.first()));
}

void EditorViewModel::setZoomState(const ZoomState& zoom) {
    setIsFitToWindow(zoom.fitToWindow);
    setZoomScale(zoom.scale);
}
