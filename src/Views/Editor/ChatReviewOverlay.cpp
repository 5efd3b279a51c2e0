/*
 * Paints the review's boxes over the canvas and turns pointer events into calls on the review. A
 * press is only remembered, a move of four points or more from empty space starts a band, and the
 * release decides between a click and a new box. The regions belong to the review; the layer holds
 * just the layout, the press, the band and the hovered id. Pointer positions pass through
 * toImage() before they reach the review, and regions come back through toOverlay(). Both rely on
 * the last setCanvasLayout() call, so it must follow every change of the canvas.
 */
#include "Views/Editor/ChatReviewOverlay.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "Models/RectMath.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/ChatReviewPreviews.h"
#include "Views/Common/RemoveBadge.h"
#include "Views/Common/StudioTheme.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Measured in overlay points, so the threshold feels the same at any zoom.
constexpr double clickDistance = 4;
// Used twice: as the badge centre's distance from the box's top right corner, and as the radius
// around it where hover() keeps the badge.
constexpr double badgeInset = 9;

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

}  // namespace

ChatReviewOverlay::ChatReviewOverlay(ChatReview& review, QWidget* parent)
    : QWidget(parent),
      review_(review),
      badge_(new RemoveBadge(L10n::text(QStringLiteral("移除遮挡框")), this)),
      previews_(new ChatReviewPreviews(review, this)) {
    // Without tracking, Qt delivers moves only while a button is held, and hovering would never
    // show the badge.
    setMouseTracking(true);
    badge_->hide();
    connect(badge_, &QAbstractButton::clicked, this, [this] {
        if (hoveredID_) review_.remove(*hoveredID_);
        setHoveredID(std::nullopt);
    });
    // The badge is checked too, because a change can remove the hovered region, unconfirm it or
    // make the review busy.
    connect(&review_, &ChatReview::changed, this, [this] {
        refreshBadge();
        update();
    });
    connect(previews_, &ChatReviewPreviews::rendered, this, qOverload<>(&QWidget::update));
}

ChatReviewOverlay::~ChatReviewOverlay() = default;

void ChatReviewOverlay::setCanvasLayout(const AnnotationCompositor::CanvasLayout& layout) {
    layout_ = layout;
    refreshBadge();
    update();
}

// Showing the hand drops the hover and any band, so a release afterwards adds no box. Unsetting
// the cursor lets the parent's cursor show through.
void ChatReviewOverlay::setSpaceHandVisible(bool visible) {
    if (spaceHandVisible_ == visible) return;
    spaceHandVisible_ = visible;
    if (visible) {
        setHoveredID(std::nullopt);
        drag_.reset();
        unsetCursor();
    }
    refreshBadge();
    update();
}

// Overlay points per canvas unit: a 500 point wide layer over a 1000 unit canvas gives 0.5. The
// lower bound of 1 avoids a division by zero for an empty canvas.
double ChatReviewOverlay::scale() const { return width() / std::max(layout_.canvasSize.width(), 1.0); }

// Undoes the zoom first, then the image's offset in the canvas. With scale 0.5 and the image at x
// 40, overlay x 120 becomes 240 and then image x 200.
QPointF ChatReviewOverlay::toImage(QPointF point) const {
    const double s = scale();
    return {point.x() / s - layout_.imageRect.x(), point.y() / s - layout_.imageRect.y()};
}

// The inverse of toImage(): image x 200 moves to 240 in the canvas and lands on overlay x 120 at
// scale 0.5.
QRectF ChatReviewOverlay::toOverlay(const QRectF& imageRect) const {
    const double s = scale();
    const QRectF r = imageRect.translated(layout_.imageRect.topLeft());
    return {r.x() * s, r.y() * s, r.width() * s, r.height() * s};
}

// MARK: - Drawing

void ChatReviewOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF scope = review_.scope();
    const QImage& image = review_.image();
    // The scope gets an outline only when its size differs from the image's; a frame around the
    // whole image would tell the user nothing.
    if (!scope.isNull() && (scope.width() != image.width() || scope.height() != image.height())) {
        painter.setPen(QPen(StudioTheme::withOpacity(StudioTheme::accent(this), 0.7), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toOverlay(scope));
    }
    for (const ChatRegion& region : review_.enabledRegions()) {
        const QRectF rect = toOverlay(region.rect);
        if (region.selected) {
            // Until the preview for this region is ready, a dark fill covers it. Confirmed regions
            // skip the outline below.
            if (const QImage* patch = previews_->patch(region.id))
                painter.drawImage(rect, *patch);
            else
                painter.fillRect(rect, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
            continue;
        }
        QPen pen(region.pending ? QColor(255, 149, 0) : StudioTheme::subtleText(this), 1.5);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt measures dashes in pen widths: 4 on, 3 off.
        if (region.pending) pen.setDashPattern({4 / 1.5, 3 / 1.5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    // The band is already in overlay points, so it is drawn without conversion.
    if (drag_) {
        painter.setPen(QPen(StudioTheme::accent(this), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(*drag_);
    }
}

// MARK: - Pointer

void ChatReviewOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    press_ = event->position();
    drag_.reset();
}

void ChatReviewOverlay::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    // With no remembered press or no left button held, the move is plain hovering.
    if (!press_ || !(event->buttons() & Qt::LeftButton)) {
        hover(p);
        return;
    }
    // The place of the press decides, not the current one: a drag that begins on a region never
    // becomes a band, and its release is then neither a click nor a new box.
    if (spaceHandVisible_ || review_.busy() || !review_.sampling().isIdle() || review_.regionAt(toImage(*press_)))
        return;
    // This only delays the start. A band that is pulled back to within four points keeps its last
    // shape, but the release then counts as a click.
    if (length(p - *press_) < clickDistance) return;
    drag_ = QRectF(*press_, p).normalized();
    setCursor(review_.cursor(toImage(p), true));
    refreshBadge();
    update();
}

void ChatReviewOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !press_) return QWidget::mouseReleaseEvent(event);
    const QPointF press = *press_;
    const QPointF p = event->position();
    const bool banded = drag_.has_value();
    // Cleared before the review is called, because its changed signal runs refreshBadge(), which
    // hides the badge while a band exists. The values needed below were copied out first.
    press_.reset();
    drag_.reset();
    update();
    if (spaceHandVisible_) return;
    setCursor(review_.cursor(toImage(p), false));
    const QPointF translation = p - press;
    // Moving 3 across and 2 down is about 3.6 points, a click; 3 and 3 is about 4.2, which adds a
    // box if a move event had started the band.
    if (length(translation) < clickDistance) {
        review_.click(toImage(p));
    } else if (banded) {
        const double s = scale();
        // A distance needs only the scale, as the image's offset cancels out: 60 points at scale
        // 0.5 are 120 image pixels.
        review_.add(QRectF(toImage(press), QSizeF(translation.x() / s, translation.y() / s)));
    }
    refreshBadge();
}

void ChatReviewOverlay::leaveEvent(QEvent* event) {
    setHoveredID(std::nullopt);
    if (!spaceHandVisible_) setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void ChatReviewOverlay::hover(QPointF p) {
    if (spaceHandVisible_) {
        setHoveredID(std::nullopt);
        return;
    }
    if (review_.busy() || drag_ || !review_.sampling().isIdle()) {
        setHoveredID(std::nullopt);
        setCursor(review_.cursor(toImage(p), drag_.has_value()));
        return;
    }
    // Around the badge the hovered id is left as it is. Otherwise an overlapping region found by
    // regionAt() could take the badge away just as the pointer reaches it.
    if (const std::optional<QPointF> centre = badgeCentre();
        centre && badge_->isVisible() && length(p - *centre) <= badgeInset) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    const std::optional<ChatRegion> region = review_.regionAt(toImage(p));
    // Only confirmed regions are hovered, since the badge removes a cover.
    setHoveredID(region && region->selected ? std::optional(region->id) : std::nullopt);
    setCursor(review_.cursor(toImage(p), false));
}

void ChatReviewOverlay::setHoveredID(std::optional<QUuid> id) {
    if (hoveredID_ == id) return;
    hoveredID_ = id;
    refreshBadge();
}

// Gives no value when the hovered region is gone, belongs to a disabled kind or is no longer
// confirmed, so a stale id merely hides the badge.
std::optional<QPointF> ChatReviewOverlay::badgeCentre() const {
    if (!hoveredID_) return std::nullopt;
    for (const ChatRegion& region : review_.enabledRegions()) {
        if (region.id != *hoveredID_) continue;
        if (!region.selected) return std::nullopt;
        const double s = scale();
        const QRectF& r = region.rect;
        const QPointF origin = layout_.imageRect.topLeft();
        // A box 100 points wide puts the centre 9 points in from its right edge; one 10 points
        // wide puts it 5 in, at the middle, so the centre never leaves a small box. The height
        // works the same way.
        return QPointF((origin.x() + r.right()) * s - std::min(r.width() * s * 0.5, badgeInset),
                       (origin.y() + r.top()) * s + std::min(r.height() * s * 0.5, badgeInset));
    }
    return std::nullopt;
}

void ChatReviewOverlay::refreshBadge() {
    const std::optional<QPointF> centre = badgeCentre();
    const bool shown = centre && !spaceHandVisible_ && !review_.busy() && review_.sampling().isIdle() && !drag_;
    // Moved before it is shown, so it does not appear at its previous place first.
    if (shown)
        badge_->move(int(std::round(centre->x() - badge_->width() / 2.0)),
                     int(std::round(centre->y() - badge_->height() / 2.0)));
    badge_->setVisible(shown);
}

bool ChatReviewOverlay::hasPreview(const QUuid& id) const { return previews_->has(id); }
