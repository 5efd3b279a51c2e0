// The collage as a mode of the main window.
#include "State/Collage/CollageViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <QPointer>

ExportSheetRequest CollageViewModel::exportRequest() {
    ExportSheetRequest request;
    request.title = L10n::text(QStringLiteral("导出拼贴图片"));
    request.defaultFileName = QStringLiteral("korvane_collage");
    request.defaultDirectory = defaultExportDirectory();
    request.imageDimensions = QSize(settings_.canvasWidth, settings_.canvasHeight);
    request.renderImage = renderImageOf(outputRender());
    // A save finishes on a worker: the message finds the collage only while it lives.
    request.onExported = [self = QPointer(this)](const QString& message) {
        if (self) self->showToast(message);
    };
    return request;
}

QString CollageViewModel::defaultExportDirectory() const {
    return ImageIOHelper::resolveDefaultExportDirectory(cellSourcePaths());
}

void CollageViewModel::setZoomState(const ZoomState& zoom) {
    setIsFitToWindow(zoom.fitToWindow);
    setZoomScale(zoom.scale);
}
