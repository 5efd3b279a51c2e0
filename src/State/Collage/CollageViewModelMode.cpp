// The collage as a mode of the main window.
#include "State/Collage/CollageViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <QPointer>

std::optional<ModeOutput> CollageViewModel::renderOutput() {
    if (cells_.isEmpty()) return std::nullopt;
    std::optional<QImage> image = renderExportImage();
    if (!image) return std::nullopt;
    return ModeOutput{std::move(*image), QStringLiteral("korvane_collage")};
}

ExportSheetRequest CollageViewModel::exportRequest() {
    ExportSheetRequest request;
    request.title = L10n::text(QStringLiteral("导出拼贴图片"));
    request.defaultFileName = QStringLiteral("korvane_collage");
    request.defaultDirectory = defaultExportDirectory();
    request.imageDimensions = QSize(settings_.canvasWidth, settings_.canvasHeight);
    request.renderImage = [this] { return renderExportImage(); };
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
