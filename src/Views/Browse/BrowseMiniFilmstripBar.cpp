/*
 * Draws a horizontal strip of square thumbnails by hand, with no widget per picture. Positions
 * follow from the index alone: thumbRect, indexAt, centredScroll and paintEvent share one step of
 * thumbSide + spacing and have to change together. The scroll bar is hidden but still holds the
 * scroll position, which the animation moves. Changes in the view model lead to a new range, a
 * centring or a repaint, and painting asks the loader for thumbnails, whose arrival repaints the
 * viewport.
 */
#include "Views/Browse/BrowseMiniFilmstripBar.h"

#include "State/ThumbnailLoader.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>

namespace {
using Field = BrowseViewModel::Field;
}

BrowseMiniFilmstripBar::BrowseMiniFilmstripBar(BrowseViewModel& vm, QWidget* parent)
    : QAbstractScrollArea(parent), vm_(vm), loader_(vm.thumbnails()), scrollAnimation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("browseFilmstrip"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(barHeight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollAnimation_->setDuration(160);
    scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { horizontalScrollBar()->setValue(value.toInt()); });
    connect(&loader_, &ThumbnailLoader::loaded, viewport(), [this] { viewport()->update(); });
    connect(&vm_, &BrowseViewModel::changed, this, [this](Field field) {
        switch (field) {
        case Field::filteredItems:
        case Field::subsetURLs: relayout(); break;
        case Field::focusedURL:
            viewport()->update();
            // A hidden strip is not scrolled here; showEvent centres it when it appears.
            if (vm_.focusedURL() && isVisible()) centreFocus(true);
            break;
        case Field::selectedURLs:
        case Field::hasExplicitViewerPicks: viewport()->update(); break;
        default: break;
        }
    });
    relayout();
}

// At scroll 100 the thumbnail at index 3 starts at 12 + 3 × 60 - 100 = 92, and its top is (68 -
// 54) / 2 = 7.
QRectF BrowseMiniFilmstripBar::thumbRect(int index) const {
    const double x = horizontalInset + index * (thumbSide + spacing) - horizontalScrollBar()->value();
    return {x, (barHeight - thumbSide) / 2.0, thumbSide, thumbSide};
}

int BrowseMiniFilmstripBar::indexAt(QPointF point) const {
    const double x = point.x() + horizontalScrollBar()->value() - horizontalInset;
    if (x < 0) return -1;
    const int index = int(x / (thumbSide + spacing));
    // The division also counts the gap after a thumbnail as part of it, so the rectangle has the
    // last word: at scroll 0, x = 70 gives (70 - 12) / 60 = 0, but thumbnail 0 ends at 66 and the
    // result is -1.
    if (index >= int(items().size()) || !thumbRect(index).contains(point)) return -1;
    return index;
}

// In a viewport 600 wide, index 10 has its centre at 12 + 600 + 27 = 639 and gives 339. The clamp
// leaves thumbnails near either end off the middle, and it relies on the range that relayout has
// set.
int BrowseMiniFilmstripBar::centredScroll(int index) const {
    const double centre = horizontalInset + index * (thumbSide + spacing) + thumbSide / 2;
    return std::clamp(int(std::round(centre - viewport()->width() / 2.0)), 0, horizontalScrollBar()->maximum());
}

const BrowseItems& BrowseMiniFilmstripBar::items() const { return vm_.activeViewerItems(); }

// Twenty items need 24 + 1080 + 19 × 6 = 1218 pixels, so a viewport 600 wide scrolls from 0 to
// 618. Subtracting 1.0 makes the count a double, so an empty list gives -1, raised to 0, and no
// unsigned wrap.
void BrowseMiniFilmstripBar::relayout() {
    const double content =
        2 * horizontalInset + items().size() * thumbSide + std::max<double>(0, items().size() - 1.0) * spacing;
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(content)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    viewport()->update();
}

void BrowseMiniFilmstripBar::centreFocus(bool animated) {
    const std::optional<int> index = vm_.activeViewerFocusedIndex();
    if (!index) return;
    const int target = centredScroll(*index);
    // A running animation would otherwise overwrite the position set directly below. An animated
    // move starts from wherever the strip is now, so a new focus in mid-scroll causes no jump.
    scrollAnimation_->stop();
    if (!animated) {
        horizontalScrollBar()->setValue(target);
        return;
    }
    scrollAnimation_->setStartValue(horizontalScrollBar()->value());
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->start();
}

void BrowseMiniFilmstripBar::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void BrowseMiniFilmstripBar::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // The range has to be right before the centring, which clamps to its maximum.
    relayout();
    // Shown already centred on the focus, without a scroll animation.
    centreFocus(false);
}

// thumbRect reads the scroll value at paint time, so a repaint is all that scrolling needs.
void BrowseMiniFilmstripBar::scrollContentsBy(int, int) { viewport()->update(); }

void BrowseMiniFilmstripBar::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexAt(event->position());
    if (event->button() != Qt::LeftButton || index < 0) return;
    vm_.stopSlideshow();
    vm_.selectItem(items()[size_t(index)], false, false);
}

void BrowseMiniFilmstripBar::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), StudioTheme::panelBackground(this));
    if (items().empty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scroll = horizontalScrollBar()->value();
    // At scroll 300 and width 600 this paints 4 (288 / 60 = 4.8) to 16 (900 / 60 + 1). The upper
    // end runs slightly past the edge, as the inset is not taken off there; both ends are held
    // within the list.
    const int first = std::max(0, int((scroll - horizontalInset) / (thumbSide + spacing)));
    const int last = std::min(int(items().size()) - 1, int((scroll + viewport()->width()) / (thumbSide + spacing)) + 1);
    QSet<QString> shown;
    for (int i = first; i <= last; ++i) {
        const BrowseFileItem& item = items()[size_t(i)];
        const QRectF box = thumbRect(i);
        const bool focused = vm_.focusedURL() == item.url;
        const bool picked = vm_.hasExplicitViewerPicks() && vm_.selectedURLs().contains(item.url);
        shown.insert(item.cacheKey());
        painter.save();
        painter.setOpacity(focused ? 1 : 0.72);
        QPainterPath shape;
        shape.addRoundedRect(box, 6, 6);
        painter.setClipPath(shape);
        painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.35f));
        if (const std::optional<QImage> thumb =
                loader_.thumbnail(item.cacheKey(), item.url, ThumbnailLoader::Asker::filmstrip)) {
            // Scaled to fill the square, the overflow cut off.
            const QSizeF size = QSizeF(thumb->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            // A 300 × 200 image becomes 81 × 54, and the clip cuts 13.5 from its left and right.
            painter.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), *thumb);
        } else {
            SymbolIcons::paint(painter, QRectF(box.center() - QPointF(9, 9), QSizeF(18, 18)), QStringLiteral("photo"),
                               StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.5));
        }
        if (picked) {
            const QRectF mark(box.left() + 3, box.top() + 3, 14, 14);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
            SymbolIcons::paint(painter, mark, QStringLiteral("checkmark.circle.fill"), StudioTheme::accent(this));
        }
        // The outline straddles the shape's edge; with the clip still on, its outer half would be
        // lost.
        painter.setClipping(false);
        painter.setPen(focused ? QPen(StudioTheme::accent(this), 2.2) : QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        painter.restore();
    }
    loader_.keepOnly(shown, ThumbnailLoader::Asker::filmstrip);
}
