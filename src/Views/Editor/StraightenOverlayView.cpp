/*
 * Paints a grid and a draggable line, and turns a finished drag into a call to onCommitLine. A
 * left press only stores a point; the line begins once the pointer has moved far enough, follows
 * it, and is cleared on release before the callback runs. The three optional points are the whole
 * drag state: a press point alone means a possible click, and with both line points set a line is
 * being drawn.
 */
#include "Views/Editor/StraightenOverlayView.h"

#include "Engine/EditorProcessor.h"
#include "Models/Editor/StraightenOverlayGeometry.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/CapsuleLabel.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// The system's cyan.
const QColor lineColor(50, 173, 230);
}  // namespace

StraightenOverlayView::StraightenOverlayView(QWidget* parent) : QWidget(parent) {
    // Qt does not fill the background before painting, so what lies below stays visible between
    // the lines.
    setAttribute(Qt::WA_NoSystemBackground);
}

void StraightenOverlayView::setShowGrid(bool show) {
    if (show == showGrid_) return;
    showGrid_ = show;
    update();
}

void StraightenOverlayView::setAllowHorizonLineDrag(bool allow) {
    if (allow == allowHorizonLineDrag_) return;
    allowHorizonLineDrag_ = allow;
    // With the attribute set, pointer events pass to the widget underneath as if the overlay were
    // not there.
    setAttribute(Qt::WA_TransparentForMouseEvents, !allow);
    // A drag under way is dropped, as its release may no longer arrive here and would leave a
    // stale line behind.
    if (!allow) {
        pressPoint_.reset();
        lineStart_.reset();
        lineEnd_.reset();
    }
    update();
}

std::optional<std::pair<QPointF, QPointF>> StraightenOverlayView::line() const {
    if (!lineStart_ || !lineEnd_) return std::nullopt;
    return std::pair{*lineStart_, *lineEnd_};
}

void StraightenOverlayView::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class, which ignores the event so that a parent can handle it.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressPoint_ = event->position();
}

void StraightenOverlayView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressPoint_) return;
    const QPointF p = event->position();
    // The threshold applies only until the line exists; after that the user may bring the end back
    // close to the start.
    if (!lineStart_) {
        const QPointF d = p - *pressPoint_;
        if (std::hypot(d.x(), d.y()) < StraightenOverlayGeometry::dragThreshold) return;
    }
    // The line starts where the button went down, not where the threshold was crossed, so no
    // length is lost.
    lineStart_ = *pressPoint_;
    lineEnd_ = p;
    update();
}

void StraightenOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressPoint_) return;
    // Copied before the reset, since the callback still needs it. By then line() is already empty,
    // so the owner sees the overlay at rest.
    const QPointF start = *pressPoint_;
    const bool drawing = lineStart_.has_value();
    pressPoint_.reset();
    lineStart_.reset();
    lineEnd_.reset();
    // A click that never passed the threshold commits nothing and needs no repaint.
    if (!drawing) return;
    update();
    if (onCommitLine) onCommitLine(start, event->position());
}

void StraightenOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showGrid_) paintGrid(painter);
    if (allowHorizonLineDrag_ && lineStart_ && lineEnd_) paintLine(painter, *lineStart_, *lineEnd_);
}

void StraightenOverlayView::paintGrid(QPainter& painter) const {
    const double w = width();
    const double h = height();
    const QPen centre(StudioTheme::withOpacity(StudioTheme::accent(this), 0.68), 1.1);
    const QPen other(QColor::fromRgbF(1, 1, 1, 0.24), 0.7);
    const int n = StraightenOverlayGeometry::gridDivisions;
    // Starts at 1 and stops before n, so no lines fall on the view's edges. With ten divisions, i
    // = 5 gets the accent pen and lies at half the width and height; an odd count would have no
    // centre line.
    for (int i = 1; i < n; ++i) {
        painter.setPen(i * 2 == n ? centre : other);
        const double x = i * w / n;
        const double y = i * h / n;
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
}

void StraightenOverlayView::paintLine(QPainter& painter, QPointF start, QPointF end) const {
    // The dark stroke is 4 wide and the coloured one 2, which leaves a 1-pixel rim on both sides
    // for contrast on light images.
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6), 4));
    painter.drawLine(start, end);
    painter.setPen(QPen(lineColor, 2));
    painter.drawLine(start, end);
    for (const QPointF p : {start, end}) {
        painter.setBrush(lineColor);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(p, 5, 5);
    }
    // The angle is worked out anew from the current end points at every paint, so the label
    // follows the drag.
    const CapsuleLabel label{StraightenOverlayGeometry::labelText(EditorProcessor::straightenAngleForLine(start, end)),
                             StudioFonts::monospaced(11.5, QFont::DemiBold), QSizeF(9, 4),
                             QColor::fromRgbF(0, 0, 0, 0.8)};
    label.paint(painter, label.rectCenteredAt(StraightenOverlayGeometry::labelCenter(start, end)));
}
