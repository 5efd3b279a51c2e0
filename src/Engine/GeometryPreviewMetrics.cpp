/*
 * Derives canvas, angle and corner fill from the active tool's settings. Comparing with the
 * original, or any tool but straighten and rotate, yields the unturned picture on its own size.
 */
#include "Engine/GeometryPreviewMetrics.h"

#include "Engine/EditorProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QSizeF GeometryPreviewMetrics::rotatedBounds(QSizeF size, double degrees) {
    // Absolute values make the result independent of direction and quadrant. A 100×50 picture at
    // 30° needs 111.6 × 93.3, so 112 × 94.
    const double t = std::abs(degrees) * std::numbers::pi / 180;
    const double c = std::abs(std::cos(t));
    const double s = std::abs(std::sin(t));
    return {std::max(std::ceil(size.width() * c + size.height() * s), 1.0),
            std::max(std::ceil(size.width() * s + size.height() * c), 1.0)};
}

GeometryPreviewMetrics GeometryPreviewMetrics::make(QSizeF baseSize, const Input& input) {
    const GeometryPreviewMetrics plain{baseSize, 0, RGBAColor::transparent()};
    if (input.isComparingOriginal) return plain;
    const std::optional<EditorTool> tool = input.tool.geometryTool();
    if (!tool) return plain;
    switch (*tool) {
    case EditorTool::straighten: {
        const double a = input.straightenAngle;
        // Tiny angles count as no turn; otherwise rounding up could add a pixel to the canvas.
        if (std::abs(a) <= 0.001) return {baseSize, 0, input.straightenBackground};
        // The inscribed crop leaves no uncovered corners, so no fill is needed.
        if (input.straightenAutoCrop)
            return {EditorProcessor::inscribedCropSize(baseSize.width(), baseSize.height(), a), a,
                    RGBAColor::transparent()};
        return {rotatedBounds(baseSize, a), a, input.straightenBackground};
    }
    case EditorTool::rotate: {
        const double a = input.rotateAngle;
        if (std::abs(a) <= 0.001) return {baseSize, 0, input.rotateBackground};
        if (input.rotateKeepOriginalSize) return {baseSize, a, input.rotateBackground};
        return {rotatedBounds(baseSize, a), a, input.rotateBackground};
    }
    case EditorTool::crop:
    case EditorTool::flip:
    case EditorTool::resize:
        break;
    }
    return plain;
}
