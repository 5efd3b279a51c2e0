/*
 * Works out the canvas size, angle and fill for a pending turn, and maps points on that canvas
 * back to the unturned image. The result of metrics feeds imagePoint, which relies on both being
 * given the same image size.
 */
#include "Engine/Editor/GeometryPreview.h"

#include "Engine/EditorProcessor.h"

#include <algorithm>
#include <cmath>

namespace GeometryPreview {

namespace {
constexpr double angleEpsilon = 0.001;
}

// Absolute values make a turn either way give the same bounds: 100 × 50 at 30° is 86.6 + 25 by 50
// + 43.3, rounded up to 112 × 94.
QSizeF rotatedBounds(QSizeF size, double degrees) {
    const double t = std::abs(degrees) * M_PI / 180;
    const double c = std::abs(std::cos(t));
    const double s = std::abs(std::sin(t));
    return {std::max(std::ceil(size.width() * c + size.height() * s), 1.0),
            std::max(std::ceil(size.width() * s + size.height() * c), 1.0)};
}

Metrics metrics(QSizeF imageSize, const Pending& p) {
    if (p.tool == Pending::Tool::none) return {imageSize, 0, RGBAColor::transparent()};
    // Negated so that a NaN angle also counts as no turn and never reaches the sizes below.
    if (!(std::abs(p.angle) > angleEpsilon)) return {imageSize, 0, p.background};
    if (p.tool == Pending::Tool::straighten) {
        if (p.autoCrop) {
            return {EditorProcessor::inscribedCropSize(imageSize.width(), imageSize.height(), p.angle), p.angle,
                    RGBAColor::transparent()};
        }
        return {rotatedBounds(imageSize, p.angle), p.angle, p.background};
    }
    return {p.keepOriginalSize ? imageSize : rotatedBounds(imageSize, p.angle), p.angle, p.background};
}

QPointF imagePoint(QPointF canvasPoint, const Metrics& m, QSizeF imageSize) {
    // The picture is centred on the canvas and turned clockwise (y down); undo the turn about
    // the canvas centre, then place the picture's centre back.
    const QPointF d = canvasPoint - QPointF(m.canvas.width() / 2, m.canvas.height() / 2);
    // At 90°, a point 10 below the canvas centre, d = (0, 10), comes back as (10, 0), right of the
    // picture's centre.
    const double t = m.angle * M_PI / 180;
    const double c = std::cos(t);
    const double s = std::sin(t);
    return QPointF(d.x() * c + d.y() * s, -d.x() * s + d.y() * c) +
           QPointF(imageSize.width() / 2, imageSize.height() / 2);
}

}  // namespace GeometryPreview
