/*
 * Turns a press and a short move on the handle into a drag of an image out of the application. A
 * press records its point and a new generation number, a move past the threshold asks for the
 * payload, and the delivered payload starts the drag if that press still holds. A release or the
 * end of a drag clears the press, and a click without a drag shows a hint. The tooltip controller
 * is shared, so the button shows and hides its text under its own id.
 */
#include "Views/Common/StudioTitlebarDragOutButton.h"

#include "Models/L10n.h"
#include "Views/Common/ImageDragOutHelper.h"
#include "Views/Common/StudioInstantTooltipController.h"
#include "Views/Common/StudioTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

StudioTitlebarDragOutButton::StudioTitlebarDragOutButton(QWidget* parent, DragOutHandleVisualStyle style)
    : QWidget(parent),
      style_(style),
      tooltipText_(L10n::text(QStringLiteral("按住拖出图片到微信、Finder、浏览器等应用（无损 PNG）"))) {
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize StudioTitlebarDragOutButton::sizeHint() const {
    // Compact counts only in the floating look; the titlebar look keeps its regular size.
    const QSizeF size = style_ == DragOutHandleVisualStyle::titlebar ? DragOutHandleRenderer::regularSize()
                        : compact_                                   ? DragOutHandleRenderer::floatingCompactSize()
                                                                     : DragOutHandleRenderer::floatingRegularSize();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void StudioTitlebarDragOutButton::setEnabledState(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // This flag is the button's own, so clearing it brings no leave event: hover, press and
        // tooltip are dropped by hand. After enabling again, hover returns with the next enter
        // event.
        hovered_ = false;
        pressed_ = false;
        StudioInstantTooltipController::shared().hide(tooltipID_);
    }
    update();
}

void StudioTitlebarDragOutButton::setPayloadProvider(PayloadProvider provider) {
    if (!provider) {
        requestPayload_ = {};
        return;
    }
    // Wraps a payload at hand in the form of a request, so mouseMoveEvent() has one path for both.
    // Here deliver runs before the request returns.
    requestPayload_ = [provider = std::move(provider)](const std::function<void(Payload)>& deliver) {
        deliver(provider());
    };
}

void StudioTitlebarDragOutButton::setCompact(bool compact) {
    if (compact_ == compact) return;
    compact_ = compact;
    updateGeometry();
    update();
}

void StudioTitlebarDragOutButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool floating = style_ == DragOutHandleVisualStyle::floatingDark;
    DragOutHandleRenderer::draw(painter, QRectF(rect()), style_, floating || StudioTheme::isDark(this), enabled_,
                                hovered_, pressed_, compact_);
}

void StudioTitlebarDragOutButton::showTooltip(const QString& text) {
    if (style_ == DragOutHandleVisualStyle::floatingDark) {
        StudioInstantTooltipController::shared().show(tooltipID_, text, std::nullopt, this, StudioTooltipEdge::top,
                                                      true);
    } else {
        StudioInstantTooltipController::shared().show(tooltipID_, text, std::nullopt, this, StudioTooltipEdge::bottom);
    }
}

void StudioTitlebarDragOutButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    if (enabled_) {
        setCursor(Qt::OpenHandCursor);
        if (!tooltipText_.isEmpty()) showTooltip(tooltipText_);
    }
    QWidget::enterEvent(event);
}

void StudioTitlebarDragOutButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    pressed_ = false;
    update();
    unsetCursor();
    StudioInstantTooltipController::shared().hide(tooltipID_);
    QWidget::leaveEvent(event);
}

void StudioTitlebarDragOutButton::mousePressEvent(QMouseEvent* event) {
    if (!enabled_ || event->button() != Qt::LeftButton) return;
    mouseDownPoint_ = event->position();
    // If press 4 asks for a payload and the user releases and presses again, the number is 5, and
    // the payload for 4 is dropped although a button is held.
    ++pressGeneration_;
    didStartDrag_ = false;
    pressed_ = true;
    update();
    setCursor(Qt::ClosedHandCursor);
}

void StudioTitlebarDragOutButton::mouseMoveEvent(QMouseEvent* event) {
    // didStartDrag_ limits each press to one request, even when its payload turns out empty.
    if (!enabled_ || didStartDrag_ || !mouseDownPoint_) return;
    // A move by (2, 2) is 2.83 points long and does nothing yet; (2, 3) is 3.61 and goes on.
    const QPointF d = event->position() - *mouseDownPoint_;
    // Our own 3-point threshold, not the platform's start-drag distance.
    if (std::hypot(d.x(), d.y()) < dragThreshold) return;
    // Set before the request: a payload at hand is delivered inside the call, and setting the flag
    // afterwards would overwrite the reset in onDragEnded().
    didStartDrag_ = true;
    if (!requestPayload_) return;
    // The payload may arrive after the button is gone, so the callback holds a QPointer and the
    // number of its press.
    requestPayload_([self = QPointer(this), press = pressGeneration_](const Payload& payload) {
        // Released or pressed again meanwhile: this press drags nothing any more.
        if (!self || self->pressGeneration_ != press || !self->mouseDownPoint_) return;
        self->beginDrag(payload);
    });
}

void StudioTitlebarDragOutButton::beginDrag(const Payload& payload) {
    if (!payload) return;
    // On true the press is cleared here, without waiting for a release event. On false it stays
    // until the mouse is released.
    if (ImageDragOutHelper::beginImageDrag(this, payload->first, payload->second)) onDragEnded();
}

void StudioTitlebarDragOutButton::mouseReleaseEvent(QMouseEvent* event) {
    // These three are read before the reset below, because the choice of the hint depends on them.
    const bool hadDrag = didStartDrag_;
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasPressed = mouseDownPoint_.has_value();
    mouseDownPoint_.reset();
    didStartDrag_ = false;
    pressed_ = false;
    update();
    if (!hovered_ || !enabled_) {
        unsetCursor();
        return;
    }
    setCursor(Qt::OpenHandCursor);
    // Only a plain click gets the hint: pressed here, released inside, threshold never crossed.
    if (wasPressed && inside && !hadDrag) {
        showTooltip(L10n::text(QStringLiteral("请按住不放并直接拖入其他应用")));
    }
}

void StudioTitlebarDragOutButton::onDragEnded() {
    mouseDownPoint_.reset();
    didStartDrag_ = false;
    pressed_ = false;
    // The drag may have ended anywhere on the screen, so hover waits for the next enter event.
    hovered_ = false;
    unsetCursor();
    update();
}

void StudioTitlebarDragOutButton::hideEvent(QHideEvent* event) {
    // The tooltip is shown by the shared controller, so it is taken down by hand when the button
    // disappears under the pointer.
    StudioInstantTooltipController::shared().hide(tooltipID_);
    QWidget::hideEvent(event);
}
