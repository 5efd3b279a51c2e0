/*
 * Turns pointer input over an image into a selection stored as fractions of the view, and converts
 * it back to view coordinates for hit tests and painting. A press chooses create, move or resize,
 * moves past the dead zone compute the rectangle from the geometry saved at the press, and the
 * release decides whether it was a click or a drag. The host pushes its state in through setInput
 * and hears of changes through the callbacks. Hover highlight and click-to-copy share textTarget,
 * so what lights up is what a click at that point copies.
 */
#include "Views/Common/ImageMarqueeOverlayView.h"

#include "Models/Capture/CaptureSelectionGeometry.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using MarqueeGeometry::HandleKind;

ImageMarqueeOverlayView::ImageMarqueeOverlayView(QWidget* parent) : QWidget(parent) {
    // Moves must arrive with no button held, or the hover highlight and cursor would not follow
    // the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    // Shift changes what the hover shows (word or line) without moving the pointer.
    qApp->installEventFilter(this);
}

// The comparisons are made before input_ is replaced, because they need the old values. A host
// that echoes back the selection it was just told about changes nothing and causes no full
// repaint.
void ImageMarqueeOverlayView::setInput(const Input& input) {
    const bool modeChanged = input.mode != input_.mode;
    const bool sizeChanged = input.imagePixelSize != input_.imagePixelSize;
    const bool sameSelection = input.selection == selection_;
    input_ = input;
    // In panning mode Qt then skips this widget when it looks for the mouse target, so the views
    // below get the events.
    setAttribute(Qt::WA_TransparentForMouseEvents, input.mode == Mode::panDrag);
    if (!sameSelection && !dragging_) selection_ = input.selection;
    if (modeChanged && input.mode == Mode::panDrag) unsetCursor();
    const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    // This runs even when the selection is unchanged, since the text, its origin or the hit test
    // may be new under a resting pointer.
    refreshHover(mapFromGlobal(QCursor::pos()), shift);
    if (!modeChanged && sameSelection && !sizeChanged) return;
    update();
}

// Converting on each use keeps the selection on the same part of the image when the overlay is
// resized.
QRectF ImageMarqueeOverlayView::selectionInView() const {
    return selection_ ? MarqueeGeometry::toView(*selection_, size()) : QRectF();
}

// Maps the point from view to image pixels to layout pixels, and the found rectangle back again.
// With an image 2000 wide shown at 1000, sx is 2; a text origin of x = 50 takes view x 100 to 200
// and then to layout 150, and the way back gives (150 + 50) / 2 = 100. The test that the point
// lies inside the widget also rules out a zero width or height, which are used as divisors.
std::optional<ImageMarqueeOverlayView::TextTarget> ImageMarqueeOverlayView::textTarget(QPointF point,
                                                                                       bool wholeLine) const {
    if (input_.mode != Mode::marqueeSelection || !rect().contains(point.toPoint()) || !input_.hasText ||
        !input_.textHitTest || !(input_.imagePixelSize.width() > 0 && input_.imagePixelSize.height() > 0)) {
        return std::nullopt;
    }
    const QRectF view = selectionInView();
    // Handles win over text, so a resize can start where a handle covers a word.
    if (selection_ && MarqueeGeometry::hitTestHandle(point, view)) return std::nullopt;
    const double sx = input_.imagePixelSize.width() / width();
    const double sy = input_.imagePixelSize.height() / height();
    auto toLayout = [&](const QRectF& r) {
        return QRectF(r.x() * sx - input_.textOrigin.x(), r.y() * sy - input_.textOrigin.y(), r.width() * sx,
                      r.height() * sy);
    };
    const QPointF layoutPoint(point.x() * sx - input_.textOrigin.x(), point.y() * sy - input_.textOrigin.y());
    const std::optional<QRectF> layoutSelection = selection_ ? std::optional<QRectF>(toLayout(view)) : std::nullopt;
    std::optional<TextTarget> found = input_.textHitTest(layoutPoint, wholeLine, layoutSelection);
    if (!found) return std::nullopt;
    const QRectF r = found->rect;
    found->rect = QRectF((r.x() + input_.textOrigin.x()) / sx, (r.y() + input_.textOrigin.y()) / sy, r.width() / sx,
                         r.height() / sy);
    return found;
}

// Repaints just the old and the new rectangle, each grown by one pixel to cover soft edges, so
// moving from word to word does not redraw the whole overlay.
void ImageMarqueeOverlayView::setHover(std::optional<QRectF> rect) {
    if (rect == hoverRect_) return;
    if (hoverRect_) update(hoverRect_->toAlignedRect().adjusted(-1, -1, 1, 1));
    hoverRect_ = rect;
    if (hoverRect_) update(hoverRect_->toAlignedRect().adjusted(-1, -1, 1, 1));
}

// No highlight is shown while the pointer is elsewhere or a button press is being followed.
void ImageMarqueeOverlayView::refreshHover(QPointF point, bool wholeLine) {
    if (!window() || !pointerInside_ || dragging_) {
        setHover(std::nullopt);
        return;
    }
    const auto target = textTarget(point, wholeLine);
    setHover(target ? std::optional<QRectF>(target->rect) : std::nullopt);
}

// The order matches mousePressEvent, handle first and then inside, so the cursor announces the
// operation a press would start.
void ImageMarqueeOverlayView::updateHoverCursor(QPointF point) {
    if (input_.mode != Mode::marqueeSelection) return;
    if (!selection_) {
        setCursor(Qt::CrossCursor);
        return;
    }
    const QRectF view = selectionInView();
    if (const auto handle = MarqueeGeometry::hitTestHandle(point, view)) {
        if (*handle == HandleKind::top || *handle == HandleKind::bottom)
            setCursor(Qt::SizeVerCursor);
        else if (*handle == HandleKind::left || *handle == HandleKind::right)
            setCursor(Qt::SizeHorCursor);
        else
            setCursor(Qt::CrossCursor);
        return;
    }
    setCursor(view.contains(point) ? Qt::OpenHandCursor : Qt::CrossCursor);
}

void ImageMarqueeOverlayView::enterEvent(QEnterEvent* event) {
    pointerInside_ = true;
    refreshHover(event->position(), event->modifiers() & Qt::ShiftModifier);
    updateHoverCursor(event->position());
    QWidget::enterEvent(event);
}

void ImageMarqueeOverlayView::leaveEvent(QEvent* event) {
    pointerInside_ = false;
    setHover(std::nullopt);
    if (!dragging_) unsetCursor();
    QWidget::leaveEvent(event);
}

// The filter sits on the application because key events go to the focused widget, which need not
// be this one. It returns false throughout, so the keys still reach their receiver.
bool ImageMarqueeOverlayView::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Shift || !window() || !window()->isActiveWindow()) return false;
    refreshHover(mapFromGlobal(QCursor::pos()), key->modifiers() & Qt::ShiftModifier);
    return false;
}

// A press only records what a drag would do; the selection stays as it is until the pointer leaves
// the dead zone, which lets a plain click be told apart on release.
void ImageMarqueeOverlayView::mousePressEvent(QMouseEvent* event) {
    if (input_.mode == Mode::panDrag || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF p = event->position();
    pressIsDoubleClick_ = false;
    dragStart_ = p;
    movedBeyondDeadZone_ = false;
    hadSelectionAtPress_ = selection_.has_value();
    if (!selection_) {
        initialSelection_ = QRectF();
        operation_ = Operation::create;
        setCursor(Qt::CrossCursor);
    } else {
        // Saved in view coordinates, so later moves are measured from this fixed rectangle and
        // rounding or clamping does not build up.
        initialSelection_ = selectionInView();
        if (const auto handle = MarqueeGeometry::hitTestHandle(p, initialSelection_)) {
            operation_ = Operation::resize;
            handle_ = *handle;
            updateHoverCursor(p);
        } else if (initialSelection_.contains(p)) {
            operation_ = Operation::move;
            setCursor(Qt::ClosedHandCursor);
        } else {
            operation_ = Operation::create;
            setCursor(Qt::CrossCursor);
        }
    }
    dragging_ = true;
}

// Qt delivers the second press of a double click as this event instead of a press, so it is
// forwarded to let a drag start from it. The flag is set afterwards because mousePressEvent clears
// it.
void ImageMarqueeOverlayView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    pressIsDoubleClick_ = true;
}

void ImageMarqueeOverlayView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !operation_) {
        if (input_.mode == Mode::marqueeSelection) {
            refreshHover(event->position(), event->modifiers() & Qt::ShiftModifier);
            updateHoverCursor(event->position());
        }
        return;
    }
    const QRectF bounds(rect());
    // Clamping lets a drag continue along the edge when the pointer leaves the overlay.
    const QPointF p(std::clamp(event->position().x(), bounds.left(), bounds.right()),
                    std::clamp(event->position().y(), bounds.top(), bounds.bottom()));
    // Once passed, the dead zone is not checked again, so the pointer can come back near its start
    // without freezing the drag.
    if (!movedBeyondDeadZone_) {
        const QPointF d = p - dragStart_;
        if (std::hypot(d.x(), d.y()) < MarqueeGeometry::dragDeadZone) return;
        movedBeyondDeadZone_ = true;
        setHover(std::nullopt);
    }
    QRectF next;
    switch (*operation_) {
    case Operation::move: {
        const QPointF delta = p - dragStart_;
        next = CaptureSelectionGeometry::translatedRect(initialSelection_, QSizeF(delta.x(), delta.y()), bounds);
        break;
    }
    case Operation::create:
        next = CaptureSelectionGeometry::dragRect(dragStart_, p, event->modifiers() & Qt::ShiftModifier,
                                                  event->modifiers() & Qt::AltModifier, bounds);
        break;
    case Operation::resize: next = MarqueeGeometry::resizedRect(initialSelection_, handle_, p, bounds); break;
    }
    // The host is told while dragging_ is still set, so a setInput call made from the callback
    // cannot replace the selection in mid-drag.
    selection_ = MarqueeGeometry::normalizedRect(next, size());
    if (onSelectionChanged) onSelectionChanged(selection_);
    update();
}

void ImageMarqueeOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const std::optional<Operation> operation = operation_;
    const bool moved = movedBeyondDeadZone_;
    const bool hadSelection = hadSelectionAtPress_;
    // The drag is ended before any callback runs, so a host that answers with setInput has its
    // selection accepted again.
    dragging_ = false;
    operation_.reset();
    // The release that ends a double click is not a single click.
    const bool singleClick = !moved && event->button() == Qt::LeftButton && !pressIsDoubleClick_;
    bool copied = false;
    if (singleClick) {
        // The press point is used, not the release point, as the pointer may have drifted within
        // the dead zone.
        if (const auto target = textTarget(dragStart_, event->modifiers() & Qt::ShiftModifier)) {
            if (onCopyText) onCopyText(target->text);
            copied = true;
        }
    }
    // A click outside an existing selection clears it. A click inside was recorded as a move and
    // one on a handle as a resize, so both leave it alone.
    if (singleClick && !copied && operation == Operation::create && hadSelection) {
        selection_.reset();
        if (onSelectionChanged) onSelectionChanged(std::nullopt);
        update();
    } else if (moved && operation == Operation::create && selection_) {
        // Moves have already reported this small rectangle, so the host must be told that it is
        // gone.
        if (MarqueeGeometry::isTooSmallToKeep(selectionInView(), *selection_, input_.imagePixelSize)) {
            selection_.reset();
            if (onSelectionChanged) onSelectionChanged(std::nullopt);
            update();
        }
    }
    if (rect().contains(event->position().toPoint()))
        updateHoverCursor(event->position());
    else
        unsetCursor();
}

void ImageMarqueeOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the early return, because text can be highlighted without a selection.
    if (hoverRect_) {
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlphaF(0.3f);
        painter.fillRect(*hoverRect_, highlight);
    }
    if (!selection_ || width() <= 1 || height() <= 1) return;
    const QRectF sel = selectionInView();
    if (sel.width() < 1 || sel.height() < 1) return;
    QPainterPath dim;
    // With the odd-even rule the area covered by both rectangles counts as outside, which leaves
    // the selection clear and dims the rest.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(rect()));
    dim.addRect(sel);
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, input_.mode == Mode::marqueeSelection ? 0.42f : 0.3f));
    const QRectF border = sel.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Qt::NoBrush);
    // A dark solid line lies under the white dashes, so the border shows on both light and dark
    // images.
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.65f), 1.25));
    painter.drawRect(border);
    QPen dashes(QColor::fromRgbF(1, 1, 1, 0.96f), 1.25);
    // Dash lengths are given in pen widths: 5 / 1.25 = 4 widths draw 5 units, followed by a gap of
    // 3.
    dashes.setDashPattern({5 / 1.25, 3 / 1.25});
    painter.setPen(dashes);
    painter.drawRect(border);
    if (input_.mode == Mode::marqueeSelection && sel.width() >= MarqueeGeometry::minDrawnHandleSide &&
        sel.height() >= MarqueeGeometry::minDrawnHandleSide) {
        for (const HandleKind handle : MarqueeGeometry::allHandles) {
            const QPointF c = MarqueeGeometry::handleCenter(handle, sel);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.18f));
            // A faint disc of radius 5, one unit lower than the handle, serves as its shadow and
            // must be painted first.
            painter.drawEllipse(c + QPointF(0, 1), 3.75 + 1.25, 3.75 + 1.25);
            painter.setBrush(Qt::white);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1.4));
            painter.drawEllipse(c, 3.75, 3.75);
        }
    }
    drawSizeLabel(painter, sel);
}

// Needs a selection, since selection_ is dereferenced without a check; paintEvent has returned by
// then if there is none. Image sides are raised to at least 1 so the pixel rectangle is computed
// for a non-empty image.
void ImageMarqueeOverlayView::drawSizeLabel(QPainter& painter, const QRectF& sel) {
    const int imageWidth = std::max(1, int(std::round(input_.imagePixelSize.width())));
    const int imageHeight = std::max(1, int(std::round(input_.imagePixelSize.height())));
    const QRect pixels = MarqueeGeometry::selectionPixelRect(imageWidth, imageHeight, *selection_);
    const QString text = QString::number(pixels.width()) + QStringLiteral(" × ") + QString::number(pixels.height());
    const QFont font = StudioFonts::monospaced(11, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // The extra 14 and 6 are margins of 7 at each side and 3 above and below, which the text
    // offset at the end relies on.
    const QSizeF box(metrics.horizontalAdvance(text) + 14, metrics.height() + 6);
    const QPointF origin = MarqueeGeometry::sizeLabelOrigin(sel, box, QRectF(rect()));
    QPainterPath path;
    path.addRoundedRect(QRectF(origin, box), 5.5, 5.5);
    painter.fillPath(path, QColor::fromRgbF(0.08f, 0.09f, 0.11f, 0.84f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 0.75));
    painter.drawPath(path);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(origin + QPointF(7, 3), QSizeF(box.width() - 7, metrics.height())),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}
