/*
 * Packages an image as a file drag: the picture is written to disk, its URL becomes the drag's
 * data, and a small rounded thumbnail follows the pointer. beginImageDrag ties the steps together
 * and blocks until the drag is over, unless a replacement runner returns sooner.
 */
#include "Views/Common/ImageDragOutHelper.h"

#include "Engine/ImageDragOutFiles.h"
#include "Views/Common/StudioInstantTooltipController.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ImageDragOutHelper {

namespace {

// An empty runner stands for the normal Qt drag loop, so nothing has to be installed at startup.
DragRunner& runner() {
    static DragRunner instance;
    return instance;
}

}  // namespace

// With an edge of 112, 4000 × 1000 scales by 0.028 to 112 × 28. The floor of 28 is applied to each
// side separately, so 4000 × 500 gives 112 × 28 instead of 112 × 14 and loses its proportions.
// Empty images count as 1 × 1.
QSize thumbnailSize(QSize imagePixels, double maxEdge) {
    const double w = std::max(imagePixels.width(), 1);
    const double h = std::max(imagePixels.height(), 1);
    const double scale = std::min(maxEdge / std::max(w, h), 1.0);
    return {std::max(int(std::round(w * scale)), 28), std::max(int(std::round(h * scale)), 28)};
}

QPixmap makeDragThumbnail(const QImage& image, double maxEdge, qreal dpr) {
    const QSize size = thumbnailSize(image.size(), maxEdge);
    QPixmap pixmap(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))));
    // The pixmap is allocated in device pixels, 168 × 42 for a 112 × 28 thumbnail at ratio 1.5.
    // Setting the ratio before the painter opens lets all drawing below use logical units.
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1), 6, 6);
    painter.save();
    painter.setClipPath(clip);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    // The clip must be lifted before the outline is stroked, or the outer half of the line would
    // be cut off. The path's inset of 1 leaves room for that half.
    painter.restore();
    painter.strokePath(clip, QPen(QColor::fromRgbF(1, 1, 1, 0.65f), 1.25));
    return pixmap;
}

// The caller owns the result until it is handed to a QDrag, which then takes it over.
QMimeData* makeMimeData(const QString& filePath) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(filePath)});
    return data;
}

void setDragRunnerForTesting(DragRunner testRunner) { runner() = std::move(testRunner); }

bool beginImageDrag(QWidget* source, const QImage& image, const QString& suggestedName) {
    const std::optional<QString> path = ImageDragOutFiles::writeLosslessPNG(image, suggestedName);
    if (!path || !source) return false;
    QDrag drag(source);
    drag.setMimeData(makeMimeData(*path));
    const QPixmap thumbnail = makeDragThumbnail(image, 112, source->devicePixelRatioF());
    drag.setPixmap(thumbnail);
    // The hot spot is in logical units, so the thumbnail's device pixel size would put it off
    // centre on scaled screens.
    drag.setHotSpot(QPoint(int(thumbnail.deviceIndependentSize().width() / 2),
                           int(thumbnail.deviceIndependentSize().height() / 2)));
    StudioInstantTooltipController::shared().hideAll();
    if (runner()) {
        runner()(drag);
    } else {
        // Copy is the only action offered, so a target cannot ask for the file to be moved away.
        drag.exec(Qt::CopyAction, Qt::CopyAction);
    }
    // True means the drag was run, not that a target accepted it.
    return true;
}

}  // namespace ImageDragOutHelper
