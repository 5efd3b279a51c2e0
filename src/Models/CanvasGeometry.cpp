/*
 * Stateless zoom and pan arithmetic. Zooming looks up the next rung of a fixed ladder, fitting
 * derives one factor that serves both the fitted size and the fitted scale, and panning works out
 * a limit per axis and clamps the offset to it.
 */
#include "Models/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace CanvasGeometry {

double nextZoomIn(double scale) {
    // From 0.497 the target is 0.502, so 0.5 is passed over and 0.67 returned.
    const double target = scale + 0.005;
    for (const double step : zoomSteps) {
        if (step > target) return step;
    }
    return maxZoomScale;
}

double nextZoomOut(double scale) {
    const double target = scale - 0.005;
    // Scanning backwards finds the largest lower step only while zoomSteps stays in ascending
    // order.
    for (auto it = zoomSteps.rbegin(); it != zoomSteps.rend(); ++it) {
        if (*it < target) return *it;
    }
    return minZoomScale;
}

namespace {

// NaN compares false, so it counts as "not greater than 0".
bool hasArea(QSizeF size) { return size.width() > 0 && size.height() > 0; }

double fitFactor(QSizeF imageSize, QSizeF viewportSize, double padding) {
    // The floor of 40 keeps the factor positive when the padding uses up the viewport.
    const double availableWidth = std::max(viewportSize.width() - 2 * padding, 40.0);
    const double availableHeight = std::max(viewportSize.height() - 2 * padding, 40.0);
    return std::min(availableWidth / imageSize.width(), availableHeight / imageSize.height());
}

}  // namespace

QSizeF fittedSize(QSizeF imageSize, QSizeF viewportSize, double padding) {
    // Also keeps fitFactor from dividing by zero.
    if (!hasArea(imageSize)) return {0, 0};
    const double s = fitFactor(imageSize, viewportSize, padding);
    return {std::max(imageSize.width() * s, 1.0), std::max(imageSize.height() * s, 1.0)};
}

double fittedScale(QSizeF imageSize, QSizeF viewportSize, double padding) {
    if (!hasArea(imageSize)) return 1;
    const double s = fitFactor(imageSize, viewportSize, padding);
    // Matches the one-point minimum width of fittedSize: 1000 pixels at 0.0005 would be half a
    // point, so 1 / 1000 is taken, then raised to 0.01.
    const double scale = imageSize.width() * s >= 1 ? s : 1 / imageSize.width();
    return std::max(scale, 0.01);
}

QString formattedZoomPercent(double scale) {
    if (!std::isfinite(scale)) return QStringLiteral("—");
    const double percent = std::max(std::round(scale * 100), 1.0);
    return QString::number(static_cast<long long>(percent)) + u'%';
}

namespace {

double axisLimit(double display, double viewport, double padding) {
    // A 500-point display in a 400-point viewport with padding 20 may move 50 + 20 = 70 either
    // way.
    return display - viewport > 0.5 ? (display - viewport) / 2 + padding : 0;
}

double clampAxis(double value, double limit) { return std::min(std::max(value, -limit), limit); }

}  // namespace

QSizeF maxPanOffset(QSizeF displaySize, QSizeF viewportSize, double edgePadding) {
    return {axisLimit(displaySize.width(), viewportSize.width(), edgePadding),
            axisLimit(displaySize.height(), viewportSize.height(), edgePadding)};
}

QPointF clampedPanOffset(QPointF offset, QSizeF displaySize, QSizeF viewportSize, double edgePadding) {
    const QSizeF limit = maxPanOffset(displaySize, viewportSize, edgePadding);
    return {clampAxis(offset.x(), limit.width()), clampAxis(offset.y(), limit.height())};
}

}  // namespace CanvasGeometry
