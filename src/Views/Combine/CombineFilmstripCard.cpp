/*
 * Draws one picture card and turns mouse input into callbacks. setItem keeps a turned copy of the
 * thumbnail and setState keeps the flags; paintEvent draws from both, either through the shared
 * thumbnail painter or, for the card being dragged, as a dashed placeholder. Hover and drag state
 * together decide whether the two overlay buttons show. A left press records where it began, moves
 * beyond a threshold report a drag, and the release either ends that drag or selects the card. The
 * item is not altered here: results leave through function members, which are tested for being
 * empty before they are called.
 */
#include "Views/Combine/CombineFilmstripCard.h"

#include "Engine/Combine/CombineRenderer.h"
#include "Models/Combine/CombineFilmstripGeometry.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/RemoveBadge.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double cornerRadius = 6;
constexpr double buttonInset = 4;

// The round "rotate a quarter turn clockwise" button; accent under the pointer.
class RotateButton : public StudioButton {
public:
    explicit RotateButton(QWidget* parent) : StudioButton(parent) {
        setFixedSize(18, 18);
        setAccessibleName(L10n::text(QStringLiteral("顺时针旋转 90°")));
        InstantTooltip::attach(this, L10n::text(QStringLiteral("顺时针旋转 90°")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half the 0.75 pen width, so the ring's outer edge meets the widget's edge
        // and is not clipped: the circle runs from 0.375 to 17.625 and the stroke reaches 0 and
        // 18.
        const QRectF circle = QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375);
        painter.setBrush(isHovered() ? StudioTheme::withOpacity(StudioTheme::accent(this), 0.92)
                                     : QColor::fromRgbF(0, 0, 0, 0.76f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28f), 0.75));
        painter.drawEllipse(circle);
        SymbolIcons::paint(painter, QRectF(4.5, 4.5, 9, 9), QStringLiteral("rotate.right"), Qt::white);
    }
};

}  // namespace

namespace CombineFilmstripThumbnailVisual {

QImage orientedThumbnail(const CombineItem& item) { return CombineRenderer::orientedSource(item, true); }

void paint(QPainter& painter, const QRectF& box, const QImage& oriented, int index, const QColor& borderColor,
           double borderWidth) {
    // Paired with the restore at the end, so the caller's painter gets back its hints, font and
    // pen.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath outline;
    outline.addRoundedRect(box, cornerRadius, cornerRadius);
    // A null thumbnail skips only the picture; the badge and the border are still drawn.
    if (!oriented.isNull() && oriented.width() > 0 && oriented.height() > 0) {
        // Cover the box, centred; the rounded outline filled with the picture keeps the corners smooth.
        const double f = std::max(box.width() / oriented.width(), box.height() / oriented.height());
        // With a 100 × 80 box and a 200 × 100 picture the factors are 0.5 and 0.8; the larger
        // gives 160 × 80, so 30 is cut from each side. The smaller would leave bars.
        QRectF drawn(0, 0, oriented.width() * f, oriented.height() * f);
        drawn.moveCenter(box.center());
        QBrush brush(oriented);
        // A texture brush starts at the painter's origin, not at the box, so it has to be moved.
        // Calling translate before scale makes Qt scale the picture first and shift it afterwards,
        // which leaves the offset itself unscaled.
        QTransform transform;
        transform.translate(drawn.left(), drawn.top());
        transform.scale(f, f);
        brush.setTransform(transform);
        painter.fillPath(outline, brush);
    }
    // The position badge.
    QFont font = QFont();
    font.setPointSizeF(10);
    font.setBold(true);
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    const QString badge = QStringLiteral("#%1").arg(index + 1);
    const QFontMetricsF metrics(font);
    // The text starts 4 inside the box plus the capsule's own padding of 5 and 2; widening by that
    // padding below puts the capsule's corner exactly 4 from the box's left and top.
    const QRectF text(box.left() + 4 + 5, box.top() + 4 + 2, metrics.horizontalAdvance(badge), metrics.height());
    const QRectF capsule = text.adjusted(-5, -2, 5, 2);
    RoundedFill::capsule(painter, capsule, QColor::fromRgbF(0, 0, 0, 0.72f));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(text, Qt::AlignCenter, badge);
    // The border straddles the outline.
    painter.strokePath(outline, QPen(borderColor, borderWidth));
    painter.restore();
}

}  // namespace CombineFilmstripThumbnailVisual

// The buttons are made in the initialiser list because resizeEvent uses them unchecked. Their
// handlers look up onRemove and onRotate at click time, so the owner can set those after
// construction.
CombineFilmstripCard::CombineFilmstripCard(QWidget* parent)
    : QWidget(parent),
      remove_(new RemoveBadge(L10n::text(QStringLiteral("移除图片")), this)),
      rotate_(new RotateButton(this)) {
    setFixedSize(int(CombineFilmstripGeometry::cardWidth), int(CombineFilmstripGeometry::cardHeight));
    setMouseTracking(true);
    InstantTooltip::attach(this, L10n::text(QStringLiteral("拖动可调整顺序")));
    connect(remove_, &QAbstractButton::clicked, this, [this] {
        if (onRemove) onRemove();
    });
    connect(rotate_, &QAbstractButton::clicked, this, [this] {
        if (onRotate) onRotate();
    });
    refreshButtons();
}

// cacheKey identifies the image data, not its look, so equal pixels in a separately made image
// still count as a change. An empty result is never taken as up to date and is tried again on the
// next call.
void CombineFilmstripCard::setItem(const CombineItem& item) {
    // The turned thumbnail is remade only when the picture or its orientation changed.
    const bool same = item.id == item_.id && item.quarterTurns == item_.quarterTurns &&
                      item.flipHorizontal == item_.flipHorizontal && item.flipVertical == item_.flipVertical &&
                      item.thumbnail.cacheKey() == item_.thumbnail.cacheKey() && !oriented_.isNull();
    // Must follow the comparison, which needs the previous item.
    item_ = item;
    if (!same) oriented_ = CombineFilmstripThumbnailVisual::orientedThumbnail(item);
    update();
}

void CombineFilmstripCard::setState(const State& state) {
    state_ = state;
    refreshButtons();
    update();
}

// Selection wins over hover, so a selected card keeps its accent border under the pointer.
QColor CombineFilmstripCard::borderColor() const {
    if (state_.isSelected) return StudioTheme::accent(this);
    if (hovered_) return QColor::fromRgbF(1, 1, 1, 0.32f);
    return StudioTheme::border(this);
}

// Any drag in the strip hides the buttons, also on cards that are not the one being moved. Runs
// after each change of hovered_ or state_.
void CombineFilmstripCard::refreshButtons() {
    const bool shown = hovered_ && !state_.isAnyDragging;
    remove_->setVisible(shown);
    rotate_->setVisible(shown);
}

void CombineFilmstripCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    remove_->move(width() - int(buttonInset) - remove_->width(), int(buttonInset));
    rotate_->move(width() - int(buttonInset) - rotate_->width(), height() - int(buttonInset) - rotate_->height());
}

void CombineFilmstripCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (state_.isDragging) {
        // The slot's placeholder while the floating copy stands for the card.
        QPainterPath slot;
        // Half the 1.5 pen width, which keeps the dashed stroke inside the widget.
        slot.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
        painter.fillPath(slot, StudioTheme::withOpacity(StudioTheme::accent(this), 0.14));
        QPen dashed(StudioTheme::withOpacity(StudioTheme::accent(this), 0.85), 1.5);
        // At this pen width the quotients come to dashes of 5 and gaps of 3.
        dashed.setDashPattern({5 / 1.5, 3 / 1.5});  // Qt counts dashes in pen widths
        painter.strokePath(slot, dashed);
        return;
    }
    // The border is at most 2 wide and half of it lies outside the outline, so an inset of 1 is
    // just enough to keep it unclipped.
    CombineFilmstripThumbnailVisual::paint(painter, box.adjusted(1, 1, -1, -1), oriented_, state_.index, borderColor(),
                                           borderWidth());
}

void CombineFilmstripCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    refreshButtons();
    update();
}

void CombineFilmstripCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    refreshButtons();
    update();
}

// Without a parent the card's own coordinates are used.
double CombineFilmstripCard::rowX(const QPointF& globalPosition) const {
    // The row is the card's parent; the card itself moves as the list reorders under the drag.
    const QWidget* row = parentWidget();
    return row ? row->mapFromGlobal(globalPosition).x() : mapFromGlobal(globalPosition).x();
}

void CombineFilmstripCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressPoint_ = event->position();
    pressRowX_ = rowX(event->globalPosition());
    dragging_ = false;
}

void CombineFilmstripCard::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking delivers moves with no button held, so both a recorded press and a held left
    // button are required.
    if (!pressPoint_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    const QPointF travel = mapFromGlobal(event->globalPosition()) - *pressPoint_;
    // The threshold counts only until the drag starts; afterwards moves back towards the press
    // point are still reported. Travel is a straight distance, so 3 across and 4 down counts as 5.
    if (!dragging_ && std::hypot(travel.x(), travel.y()) < CombineFilmstripGeometry::minimumDragTravel) return;
    dragging_ = true;
    if (onDragChanged) onDragChanged(pressRowX_, rowX(event->globalPosition()));
}

void CombineFilmstripCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressPoint_) return QWidget::mouseReleaseEvent(event);
    // The press and drag flags are cleared before the callbacks run, so a handler that comes back
    // to this card finds it idle. A drag never also selects.
    pressPoint_.reset();
    if (dragging_) {
        dragging_ = false;
        if (onDragEnded) onDragEnded();
        return;
    }
    if (onSelect) onSelect();
}
