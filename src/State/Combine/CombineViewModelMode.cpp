// Combine as a mode of the main window.
#include "State/Combine/CombineViewModel.h"

#include "Models/L10n.h"

#include <QPointer>

ExportSheetRequest CombineViewModel::exportRequest() {
    ExportSheetRequest request;
    request.title = L10n::text(QStringLiteral("导出拼图图片"));
    request.defaultFileName = QStringLiteral("korvane_combine");
    request.defaultDirectory = defaultExportDirectory();
    request.imageDimensions = QSize(layoutResult_.canvasWidth, layoutResult_.canvasHeight);
    request.renderImage = renderImageOf(outputRender());
    // PNG and JPEG are drawn and written a band at a time: no output is too large for memory.
    request.encodeInBands = bandEncoder();
    request.mayBeTranslucent = outputMayBeTranslucent();
    // A save finishes on a worker: the message finds the list only while it lives.
    request.onExported = [self = QPointer(this)](const QString& message) {
        if (self) self->showToast(message);
    };
    return request;
}

std::optional<QSize> CombineViewModel::dimensions() const {
    const QSize size(layoutResult_.canvasWidth, layoutResult_.canvasHeight);
    if (items_.empty() || size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return size;
}

void CombineViewModel::setZoomState(const ZoomState& zoom) {
    setIsFitToWindow(zoom.fitToWindow);
    setZoomScale(zoom.scale);
}
