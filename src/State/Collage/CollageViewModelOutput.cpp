// Canvas size, the full-size render and the stage zoom.
#include "State/Collage/CollageViewModel.h"

#include "Engine/Collage/CollageExportPictures.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/OutputThreadRecord.h"
#include "Models/L10n.h"

#include <algorithm>
#include <cmath>

// Draws the full-size collage along one path: renderCollage fetches the pictures and draws them,
// and both the export and the clipboard copy go through it. canvasRender hands it copies of the
// layout, cells and settings, so edits made later do not change a render under way. The error text
// it returns is meant for the user, and an empty one means ending without a message. Changes of
// canvas size are stored first and raise the render version last.
void CollageViewModel::applyAspectPreset(AspectPreset preset) {
    setSelectedAspectPreset(preset);
    const std::optional<QSize> size = AspectPresets::collageCanvasSize(preset);
    // A preset that has no size stays selected but leaves the canvas as it was.
    if (!size) return;
    settings_.canvasWidth = size->width();
    notify(Field::settings);
    settings_.canvasHeight = size->height();
    notify(Field::settings);
    bumpRenderVersion();
}

// A canvas of 1200 by 800 becomes 800 by 1200; the preset turns to custom because the swapped size
// need not match it.
void CollageViewModel::swapCanvasDimensions() {
    std::swap(settings_.canvasWidth, settings_.canvasHeight);
    notify(Field::settings);
    setSelectedAspectPreset(AspectPreset::custom);
    bumpRenderVersion();
}

namespace {

OutputRender::Result renderCollage(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                                   const CollageSettings& settings, const RenderProgress& progress) {
    OutputThreadRecord::note();
    // The cells hold working copies: the pictures are read from their files at the size drawn.
    const std::optional<CollageRenderer::Cells> full =
        CollageExportPictures::withFullPictures(layout, cells, settings, progress);
    // The empty reason makes copyToClipboard end silently here, unlike the failed drawing below.
    if (!full) return std::unexpected(QString());
    std::optional<QImage> image = CollageRenderer::render(layout, *full, settings, false, 1);
    // A size whose bitmap cannot be made says so instead of copying nothing in silence.
    if (!image) return std::unexpected(L10n::text(QStringLiteral("渲染输出图像失败")));
    return std::move(*image);
}

}  // namespace

OutputRender CollageViewModel::canvasRender() const {
    return OutputRender{QStringLiteral("korvane_collage"),
                        [layout = activeLayout_, cells = cells_, settings = settings_](const RenderProgress& progress) {
        return renderCollage(layout, cells, settings, progress);
                        }};
}

// Tests the cells first, whereas copyToClipboard takes canvasRender directly.
std::optional<OutputRender> CollageViewModel::outputRender() {
    if (cells_.isEmpty()) return std::nullopt;
    return canvasRender();
}

// Draws on the calling thread and drops the reason of a failure.
std::optional<QImage> CollageViewModel::renderExportImage() const {
    OutputRender::Result image = renderCollage(activeLayout_, cells_, settings_, {});
    if (!image) return std::nullopt;
    return std::move(*image);
}

void CollageViewModel::copyToClipboard() {
    // The canvas is copied even without pictures, as the copy button shows it.
    outputJob_.start(canvasRender(), [this](const OutputRender::Result& image, const QString&) {
        if (!image) {
            if (!image.error().isEmpty()) showToast(image.error());
            return;
        }
        if (ImageIOHelper::copyToClipboard(clipboard_, *image))
            showToast(L10n::text(QStringLiteral("已复制拼贴图片到剪贴板")));
    });
}

// A picture pasted as image data has no file, so its entry is an empty string.
QStringList CollageViewModel::cellSourcePaths() const {
    QStringList paths;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) paths.append(it->sourcePath);
    return paths;
}
