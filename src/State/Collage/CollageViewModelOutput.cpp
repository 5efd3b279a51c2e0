// Canvas size, the full-size render and the stage zoom.
#include "State/Collage/CollageViewModel.h"

#include "Engine/Collage/CollageExportPictures.h"
#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <algorithm>
#include <cmath>

void CollageViewModel::applyAspectPreset(AspectPreset preset) {
    setSelectedAspectPreset(preset);
    const std::optional<QSize> size = AspectPresets::collageCanvasSize(preset);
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
    setSelectedAspectPreset(AspectPreset::custom);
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
