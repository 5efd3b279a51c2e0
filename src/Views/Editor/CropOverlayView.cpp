/*
 * Draws the pending crop rectangle over the image and turns mouse drags into new rectangles. A
 * press records its point and the handle hit, a move past the threshold computes a rectangle from
 * the one at the drag's start, and a release clears both. The result goes only to the view model,
 * whose change signal brings the repaint, so no second copy of the rectangle has to be kept in
 * step.
 */
#include "Views/Editor/CropOverlayView.h"

#include "Models/RectMath.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Editor/CapsuleLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace CropOverlayGeometry;

CropOverlayView::CropOverlayView(EditorViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The cast drops any fraction: a grab side of 25 would give margins of 12.
    const int margin = int(handleGrabSide / 2);
    setContentsMargins(margin, margin, margin, margin);
    connect(&vm_, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        using F = EditorViewModel::Field;
        if (field == F::cropRect || field == F::cropCircular || field == F::cropShowThirdsGrid ||
            field == F::document) {
            update();
        }
    });
}

QSizeF CropOverlayView::imagePixelSize() const {
    // Without a document this is a default QSizeF, whose sides are -1 and not 0.
    return vm_.document() ? QSizeF(vm_.document()->currentImage.size()) : QSizeF();
}

QRectF CropOverlayView::rectInImage() const { return MarqueeGeometry::toView(vm_.cropRect(), imageSize()); }

QRectF CropOverlayView::viewRect() const { return rectInImage().translated(contentsRect().topLeft()); }

void CropOverlayView::mousePressEvent(QMouseEvent* event) {
    const QRectF r = rectInImage();
    const QPointF p = toImage(event->position());
    // The handle is looked up first and kept with the press, so a press on a handle resizes even
    // where it also lies inside the crop zone.
    const std::optional<Handle> handle = handleAt(p, r);
    // Outside the rectangle and off the handles the press belongs to whatever lies below.
    if (event->button() != Qt::LeftButton || (!handle && !RectMath::contains(zoneRect(r), p))) {
        event->ignore();
        return;
    }
    press_ = Press{p, handle};
}

void CropOverlayView::mouseMoveEvent(QMouseEvent* event) {
    if (!press_) return;
    const QPointF t = toImage(event->position()) - press_->point;
    // Once dragging is set the threshold no longer applies, so the pointer can bring the rectangle
    // back to where it began.
    if (!press_->dragging && std::hypot(t.x(), t.y()) < dragThreshold) return;
    press_->dragging = true;
    if (!dragStartRect_) dragStartRect_ = vm_.cropRect();
    const double w = imageSize().width();
    const double h = imageSize().height();
    // Guards the divisions below when the widget has no area.
    if (!(w > 0 && h > 0)) return;
    if (press_->handle) {
        // Resizing takes the translation as a fraction of the image: 50 points across a width of
        // 200 is 0.25. Moving takes it in points, with the size beside it.
        vm_.setCropRect(resizedRect(*dragStartRect_, *press_->handle, t.x() / w, t.y() / h, vm_.activeCropAspectRatio(),
                                    imagePixelSize()));
    } else {
        vm_.setCropRect(movedRect(*dragStartRect_, t, imageSize()));
    }
}

void CropOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press_.reset();
    dragStartRect_.reset();
}

void CropOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(contentsRect().topLeft());
    const QRectF r = rectInImage();
    const bool circular = vm_.cropCircular();

    QPainterPath dim;
    // With the odd-even rule the area inside both shapes counts as outside, which leaves the crop
    // undimmed.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(QPointF(), imageSize()));
    if (circular) {
        dim.addEllipse(r);
    } else {
        dim.addRect(r);
    }
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.56));

    const QRectF zone = zoneRect(r);
    if (vm_.cropShowThirdsGrid()) {
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.42), 0.75));
        for (int i = 1; i <= 2; ++i) {
            // A zone 300 wide starting at 0 gets its vertical lines at 100 and 200.
            const double x = zone.left() + zone.width() * i / 3;
            const double y = zone.top() + zone.height() * i / 3;
            painter.drawLine(QPointF(x, zone.top()), QPointF(x, zone.bottom()));
            painter.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
        }
    }
    painter.setBrush(Qt::NoBrush);
    if (circular) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(zone);
    }
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawRect(zone);

    const CapsuleLabel label{sizeLabelText(vm_.cropRect(), imagePixelSize()),
                             StudioFonts::monospaced(11, QFont::DemiBold), QSizeF(8, 3),
                             QColor::fromRgbF(0, 0, 0, 0.75)};
    label.paint(painter, QRectF(sizeLabelOrigin(r, imageSize().width()), label.size()));

    // Handles come last so that the frame and the size label cannot cover them.
    for (const Handle handle : MarqueeGeometry::allHandles) paintHandle(painter, handle, r);
}

void CropOverlayView::paintHandle(QPainter& painter, Handle handle, const QRectF& r) const {
    const QSizeF shape = handleShapeSize(handle);
    const QPointF c = MarqueeGeometry::handleCenter(handle, r);
    const double radius = handleCornerRadius(handle);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.65), 1));
    painter.drawRoundedRect(QRectF(c - QPointF(shape.width(), shape.height()) / 2, shape), radius, radius);
}
