/*
 * Shows an image turned about the widget's centre without altering its pixels; setPreview stores
 * the input and paintEvent does the transform.
 */
#include "Views/Editor/EditorGeometryPreview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

EditorGeometryPreview::EditorGeometryPreview(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void EditorGeometryPreview::setPreview(const QImage& image, const GeometryPreview::Metrics& metrics) {
    // Equal cache keys mean the same image data, so repeated calls cause no repaint.
    if (image.cacheKey() == image_.cacheKey() && metrics == metrics_) return;
    image_ = image;
    metrics_ = metrics;
    update();
}

void EditorGeometryPreview::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setClipRect(rect());
    if (std::abs(metrics_.angle) > 0.001 && metrics_.fillColor.alpha > 0.01)
        painter.fillRect(rect(), metrics_.fillColor.toQColor());
    // A canvas 2000 wide in a widget 500 wide gives 0.25, so a 1600 by 1200 image is drawn at 400
    // by 300.
    const double k = width() / std::max(metrics_.canvas.width(), 1.0);
    const QSizeF picture(image_.width() * k, image_.height() * k);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(metrics_.angle);  // clockwise on a y-down screen
    painter.drawImage(QRectF(QPointF(-picture.width() / 2, -picture.height() / 2), picture), image_);
}
