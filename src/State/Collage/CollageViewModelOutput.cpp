// Canvas size, the full-size render and the stage zoom.
#include "State/Collage/CollageViewModel.h"

#include "Engine/Collage/CollageExportPictures.h"
#include "Engine/ImageIOHelper.h"
#include "Models/CanvasGeometry.h"
#include "Models/L10n.h"

#include <algorithm>
#include <cmath>

void CollageViewModel::applyAspectPreset(CollageAspectPreset preset) {
    setSelectedAspectPreset(preset);
    const std::optional<QSize> size = defaultSize(preset);
    if (!size) return;
    settings_.canvasWidth = size->width();
    notify(Field::settings);
    settings_.canvasHeight = size->height();
    notify(Field::settings);
    bumpRenderVersion();
}

void CollageViewModel::swapCanvasDimensions() {
    std::swap(settings_.canvasWidth, settings_.canvasHeight);
    notify(Field::settings);
    setSelectedAspectPreset(CollageAspectPreset::custom);
    bumpRenderVersion();
}

std::optional<QImage> CollageViewModel::renderExportImage() const {
    // The cells hold working copies: the pictures are read from their files at the size drawn.
    return CollageRenderer::render(
        activeLayout_, CollageExportPictures::withFullPictures(activeLayout_, cells_, settings_), settings_, false, 1);
}

void CollageViewModel::copyToClipboard() {
    const std::optional<QImage> image = renderExportImage();
    if (!image) {
        // A size whose bitmap cannot be made says so instead of copying nothing in silence.
        showToast(L10n::text(QStringLiteral("渲染输出图像失败")));
        return;
    }
    if (ImageIOHelper::copyToClipboard(clipboard_, *image))
        showToast(L10n::text(QStringLiteral("已复制拼贴图片到剪贴板")));
}

QStringList CollageViewModel::cellSourcePaths() const {
    QStringList paths;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) paths.append(it->sourcePath);
    return paths;
}

bool CollageViewModel::isActualSizeMode() const { return !isFitToWindow_ && std::abs(zoomScale_ - 1) < 0.005; }

void CollageViewModel::zoomIn() {
    const double target = CanvasGeometry::nextZoomIn(effectiveZoomScale());
    setIsFitToWindow(false);
    setZoomScale(target);
}

void CollageViewModel::zoomOut() {
    const double target = CanvasGeometry::nextZoomOut(effectiveZoomScale());
    setIsFitToWindow(false);
    setZoomScale(target);
}

void CollageViewModel::applySmoothZoom(double factor) {
    if (!(factor > 0)) return;
    const double target = std::min(std::max(factor * effectiveZoomScale(), 0.1), 6.0);
    setIsFitToWindow(false);
    setZoomScale(target);
}

void CollageViewModel::toggleActualSizeOrFit() {
    if (isFitToWindow_) {
        setIsFitToWindow(false);
        setZoomScale(1);
    } else if (std::abs(zoomScale_ - 1) < 0.005) {
        setIsFitToWindow(true);
    } else {
        setZoomScale(1);
    }
}
