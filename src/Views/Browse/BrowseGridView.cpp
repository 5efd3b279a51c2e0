/*
 * Paints a scrolling grid of picture tiles onto one viewport, without a widget per tile, and turns
 * mouse input there into view model calls. relayout() derives the geometry, and painting, hit
 * testing and the marquee all read that one layout. A press only records where it began; moves may
 * grow it into a band, and the release decides what a plain click meant. The model answers through
 * its change signal with repaints, scrolls or a new empty state. Content coordinates start at the
 * top of the grid and viewport coordinates at its visible top; scrollTop() is the difference.
 */
#include "Views/Browse/BrowseGridView.h"

#include "Models/Browse/BrowseBarTexts.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/ThumbnailLoader.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioCanvasGestureOverlay.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/SymbolImage.h"
#include "Views/Common/DestructiveMark.h"
#include "Views/Common/RoundedFill.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

using Field = BrowseViewModel::Field;

// Seconds since the first call, plus 1. The static timer is started once and then shared, so the
// values that separate grids read are comparable.
double processUptime() {
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // Never 0: 0 means "no earlier click".
    return 1 + clock.nsecsElapsed() / 1e9;
}

// The picture area sits 7 inside the card at the left, right and top: a card 200 wide at (10, 20)
// gives an area 186 wide at (17, 27). Painting and the checkbox hit test both use it, which keeps
// the drawn circle inside its clickable square.
QRectF thumbnailArea(const QRectF& card, double thumbnailHeight) {
    return {card.left() + 7, card.top() + 7, card.width() - 14, thumbnailHeight};
}

}  // namespace

BrowseGridView::BrowseGridView(BrowseViewModel& vm, BrowseGridActions actions, QWidget* parent)
    : QAbstractScrollArea(parent),
      vm_(vm),
      actions_(std::move(actions)),
      loader_(vm.thumbnails()),
      gestures_(new StudioCanvasGestureOverlay(this)),
      scrollAnimation_(new QVariantAnimation(this)) {
    // clickTile() reads the time only through this member, so another clock can be put in its
    // place.
    uptime = processUptime;
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends moves only while a button is held, and the hover look would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    nameLineHeight_ = std::ceil(QFontMetricsF(StudioFonts::system(11)).height());
    scrollAnimation_->setDuration(140);
    scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step goes through the scroll bar, so it is clamped to the range and reaches
    // scrollContentsBy() just as a manual scroll does.
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(int(std::round(value.toDouble()))); });
    gestures_->onPinchZoom = [this](double factor, bool) { vm_.applySmoothZoom(factor); };
    // A finished load repaints the visible tiles with that key and leaves the rest of the viewport
    // alone.
    connect(&loader_, &ThumbnailLoader::loaded, viewport(), [this](const QString& key) { repaintTileOf(key); });
    connect(&vm_, &BrowseViewModel::changed, this, [this](BrowseViewModel::Field field) { onChanged(int(field)); });
    rebuildEmptyState();
    relayout();
}

BrowseGridView::~BrowseGridView() = default;

// The field arrives as a plain int and is cast back here. Selection changes need no more than a
// repaint, because painting reads the selection afresh; the item list and the thumbnail size also
// alter the geometry and so go through relayout().
void BrowseGridView::onChanged(int raw) {
    switch (Field(raw)) {
    case Field::filteredItems:
        rebuildEmptyState();
        relayout();
        break;
    case Field::thumbnailSize: relayout(); break;
    case Field::searchQuery:
    case Field::isListingFolder:
    case Field::subfolders: rebuildEmptyState(); break;
    case Field::focusedURL:
        // Not while a band is dragged and never for the first appearance.
        if (!marqueeRect_ && shownOnce_) scrollToFocus(true);
        viewport()->update();
        break;
    // The pinch overlay is off while the full-screen window is presented. relayout() sets the same
    // options, so a change here has to be made there too.
    case Field::isFullscreenPresented: {
        StudioCanvasGestureOverlay::Options options;
        options.isEnabled = !vm_.isFullscreenPresented();
        options.isFitToWindow = false;
        gestures_->setOptions(options);
        break;
    }
    case Field::selectedURLs:
    case Field::isGridMultiSelectActive: viewport()->update(); break;
    default: break;
    }
}

// Recomputes what depends on the viewport size, the thumbnail size or the number of items: the
// tile layout, the size thumbnails are fitted to, the scroll range and the reported column count.
// Whoever changes one of these inputs has to call it before the next paint or hit test.
void BrowseGridView::relayout() {
    // The empty state never outlives the emptiness, whatever order the lists changed in.
    if (emptyState_ && !vm_.filteredItems().empty()) {
        // Hidden at once: until it is deleted it would still be drawn over the tiles.
        emptyState_->hide();
        // Deletion waits for the event loop, because this can be reached from a signal that one of
        // the panel's own buttons is still sending.
        emptyState_->deleteLater();
        emptyState_ = nullptr;
    }
    const double width = viewport()->width();
    layout_ = BrowseGridGeometry::layout(width, vm_.thumbnailSize(), nameLineHeight_);
    const int count = int(vm_.filteredItems().size());
    const int contentHeight = int(std::ceil(layout_.contentHeight(count)));
    // Thumbnails come fitted to the tiles' picture box, so a tile never scales one on this thread.
    const double scale = devicePixelRatioF();
    // The 24 is twice the card inset of 7 plus the picture inset of 5, and the 10 below is that 5
    // at top and bottom. A tile 200 wide leaves 176, or 352 device pixels at scale 2. If
    // paintTile() changes its insets, these have to follow, or fitted thumbnails no longer match
    // their box.
    const double boxWidth = layout_.tileRect(0).width() - 24;
    const double boxHeight = BrowseGridGeometry::thumbnailHeight(vm_.thumbnailSize()) - 10;
    // When no room is left for a picture, the loader gets the default, invalid QSize instead of a
    // computed one with a zero or negative side.
    loader_.setDisplayBox(boxWidth > 0 && boxHeight > 0
                              ? QSize(int(std::floor(boxWidth * scale)), int(std::floor(boxHeight * scale)))
                              : QSize());
    // The range is what doesn't fit: content 2000 high in a viewport of 600 scrolls from 0 to
    // 1400, and content shorter than the viewport gives 0 and no scrolling.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    // Reported only when it really changes.
    if (isVisible() && vm_.gridColumnCount() != layout_.columns) vm_.setGridColumnCount(layout_.columns);
    StudioCanvasGestureOverlay::Options options;
    options.isEnabled = !vm_.isFullscreenPresented();
    options.isFitToWindow = false;
    gestures_->setOptions(options);
    viewport()->update();
}

// Discards the current panel and builds a fresh one if the list is empty, since the icon, the
// title and the lower row depend on the query and the subfolders.
void BrowseGridView::rebuildEmptyState() {
    // No verdict on a folder before its listing has landed.
    const bool empty = vm_.filteredItems().empty() && !vm_.isListingFolder();
    // The clear button's click changes the search query, which can lead back here while the button
    // is still emitting. Hiding now and deleting later keeps the button alive until its signal
    // returns.
    if (emptyState_) {
        emptyState_->hide();
        emptyState_->deleteLater();
        emptyState_ = nullptr;
    }
    if (!empty) return;
    // A child of the scroll area and not of the viewport, because viewport()->scroll() would move
    // the viewport's children along with the pixels.
    emptyState_ = new QWidget(this);
    emptyState_->setObjectName(QStringLiteral("browseGridEmptyState"));
    auto* column = new QVBoxLayout(emptyState_);
    column->setSpacing(12);
    column->addStretch();
    const QString query = vm_.searchQuery();
    auto* icon = new SymbolImage(
        query.isEmpty() ? QStringLiteral("photo.on.rectangle.angled") : QStringLiteral("magnifyingglass"), 32,
        StudioTheme::Role::subtleText, emptyState_);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    const QString title = query.isEmpty() ? L10n::text(QStringLiteral("当前文件夹中没有支持的图片"))
                                          : L10n::text(QStringLiteral("没有匹配「%1$@」的图片"), query);
    auto* titleLabel =
        new StudioLabel(title, StudioTheme::Role::primaryText, StudioFonts::system(14, QFont::Medium), emptyState_);
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel, 0, Qt::AlignHCenter);
    // A query offers a button that clears it; without a query, existing subfolders bring a hint.
    // With neither, the icon and the title stand alone.
    if (!query.isEmpty()) {
        auto* clear = new StudioBorderedButton(emptyState_);
        clear->setLabel(L10n::text(QStringLiteral("清除过滤")));
        connect(clear, &QAbstractButton::clicked, this, [this] { vm_.setSearchQuery(QString()); });
        column->addWidget(clear, 0, Qt::AlignHCenter);
    } else if (!vm_.subfolders().empty()) {
        auto* hint = new StudioLabel(L10n::text(QStringLiteral("可在左侧边栏点击子文件夹继续浏览")),
                                     StudioTheme::Role::subtleText, StudioFonts::system(12), emptyState_);
        column->addWidget(hint, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    emptyState_->setGeometry(rect());
    // A child created after its parent is already visible stays hidden until show() is called;
    // raise() then puts it above the viewport.
    emptyState_->show();
    emptyState_->raise();
}

void BrowseGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // relayout() doesn't place the panel, so it follows the new size here.
    if (emptyState_) emptyState_->setGeometry(rect());
    relayout();
}

// The layout runs again on show because the column count is reported only while the grid is
// visible, so earlier passes left it out.
void BrowseGridView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    relayout();
    if (!shownOnce_) {
        // The first appearance shows the focus without an animation.
        scrollToFocus(false);
        shownOnce_ = true;
    }
}

// In a viewport 600 high, a step of 40 shifts the existing pixels and exposes a strip of 40 to
// paint. A jump of 600 or more leaves no pixels to reuse, and a visible band needs drawing as a
// whole, so both repaint everything.
void BrowseGridView::scrollContentsBy(int dx, int dy) {
    // The pixels on screen move along; only the rows that come into view are painted.
    if (marqueeRect_ || std::abs(dy) >= viewport()->height()) {
        viewport()->update();
        return;
    }
    viewport()->scroll(dx, dy);
}

// Searches the visible rows only, so a load for a tile off screen costs no repaint. The loop goes
// on after a match in case the key occurs twice, and the update is widened by the padding because
// the cached tile is drawn that far beyond its card.
void BrowseGridView::repaintTileOf(const QString& key) {
    const BrowseItems& items = vm_.filteredItems();
    const double top = scrollTop();
    const auto [first, end] = layout_.indexesBetween(top, top + viewport()->height(), int(items.size()));
    for (int i = first; i < end; ++i) {
        if (items[size_t(i)].cacheKey() != key) continue;
        viewport()->update(
            tileRectInViewport(i).adjusted(-tilePadding, -tilePadding, tilePadding, tilePadding).toAlignedRect());
    }
}

double BrowseGridView::scrollTop() const { return verticalScrollBar()->value(); }

// With 300 scrolled away, viewport y 50 is content y 350. The x stays the same, as the grid never
// scrolls sideways.
QPointF BrowseGridView::toContent(QPointF viewportPoint) const { return viewportPoint + QPointF(0, scrollTop()); }

QRectF BrowseGridView::tileRectInViewport(int index) const {
    return layout_.tileRect(index).translated(0, -scrollTop());
}

// The clickable square takes the same offset of 3 and the same side as the box in paintTile(); the
// two have to change together.
QRectF BrowseGridView::checkboxRectInViewport(int index) const {
    const QRectF area =
        thumbnailArea(tileRectInViewport(index), BrowseGridGeometry::thumbnailHeight(vm_.thumbnailSize()));
    return {area.left() + 3, area.top() + 3, checkboxSide, checkboxSide};
}

// Callers read a negative result as no tile under the point.
int BrowseGridView::indexAtViewport(QPointF point) const {
    return layout_.indexAt(toContent(point), int(vm_.filteredItems().size()));
}

// Brings the focused tile into view and does nothing when no item has the focus. The layout has to
// be current, since the target comes from the tile's rectangle in it.
void BrowseGridView::scrollToFocus(bool animated) {
    const std::optional<int> index = vm_.focusedIndex();
    if (!index) return;
    const double target =
        BrowseGridGeometry::revealScrollTop(scrollTop(), viewport()->height(), layout_.tileRect(*index));
    if (target == scrollTop()) return;
    // An animation still running would go on writing its own values over the new position.
    scrollAnimation_->stop();
    if (!animated) {
        verticalScrollBar()->setValue(int(std::round(target)));
        return;
    }
    // Starting from the present position lets a focus change in the middle of a scroll continue
    // from where the view is, without a jump back.
    scrollAnimation_->setStartValue(scrollTop());
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->start();
}

// Draws the background, then the visible tiles from the pixmap cache, then the band on top. It
// also steers loading: the visible tiles ask for their images while they are drawn, and the
// neighbouring screens are requested afterwards.
void BrowseGridView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), StudioTheme::canvasBackground(this));
    const BrowseItems& items = vm_.filteredItems();
    if (items.empty()) return;
    const double top = scrollTop();
    const auto [first, end] = layout_.indexesBetween(top, top + viewport()->height(), int(items.size()));
    // Tiles are drawn once per look and size; a repaint only copies them.
    const qreal scale = devicePixelRatioF();
    // The look gathers what affects all tiles alike: thumbnail size, columns, screen scale and
    // palette. When one of them changes, both caches are emptied, because their own keys don't
    // contain these values.
    const QString look = QString::number(vm_.thumbnailSize()) + u'|' + QString::number(layout_.columns) + u'|' +
                         QString::number(scale) + u'|' + QString::number(palette().cacheKey());
    if (look != tileLook_) {
        tiles_.clear();
        frames_.clear();
        tileLook_ = look;
    }
    // Several selected items count as multi-selection even when the mode itself is off.
    const bool multi = vm_.isGridMultiSelectActive() || vm_.selectedURLs().size() > 1;
    QSet<QString> onScreen;
    for (int i = first; i < end; ++i) {
        const BrowseFileItem& item = items[size_t(i)];
        const QString key = item.cacheKey();
        onScreen.insert(key);
        TileLook tile;
        tile.selected = vm_.selectedURLs().contains(item.url);
        tile.focused = vm_.focusedURL() == item.url;
        tile.multi = multi;
        tile.hovered = i == hoveredIndex_;
        ThumbnailLoader::Shown shown = loader_.displayImage(key, item.url);
        tile.thumbnail = std::move(shown.image);
        tile.fitted = shown.fitted;
        const QRectF card = tileRectInViewport(i);
        // Whole pixels for the copy; the quarter-pixel rest is drawn into the tile.
        const QPointF origin(std::floor(card.x()), std::floor(card.y()));
        // A card at x 107.3 gets origin 107 and rest 0.25, since 0.3 times 4 rounds to 1. Rounding
        // to quarters keeps the number of cached variants per tile small while the drawn position
        // stays within an eighth of a pixel.
        const QPointF rest(std::round((card.x() - origin.x()) * 4) / 4, std::round((card.y() - origin.y()) * 4) / 4);
        const QString tileKey = key + u'|' + QString::number(tile.bits()) + u'|' + QString::number(rest.x()) + u'|' +
                                QString::number(rest.y());
        const QPixmap* pixmap = tiles_.object(tileKey);
        if (!pixmap) {
            const QSize logical(int(std::ceil(card.width() + rest.x())) + 2 * tilePadding,
                                int(std::ceil(card.height() + rest.y())) + 2 * tilePadding);
            auto drawn = std::make_unique<QPixmap>(logical * scale);
            drawn->setDevicePixelRatio(scale);
            // A pixmap starts without an alpha channel: the card's see-through fill and its rounded
            // corners would land as opaque colour (black where nothing is drawn).
            drawn->fill(Qt::transparent);
            const QRectF inTile(rest + QPointF(tilePadding, tilePadding), card.size());
            const QPixmap& frame = framePixmap(logical, rest, inTile, tile);
            QPainter tilePainter(drawn.get());
            // Source mode copies the frame with its transparency as it is. The picture and the
            // text that follow have to blend over it, hence the switch back to SourceOver.
            tilePainter.setCompositionMode(QPainter::CompositionMode_Source);
            tilePainter.drawPixmap(0, 0, frame);
            tilePainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            tilePainter.setRenderHint(QPainter::Antialiasing);
            tilePainter.setRenderHint(QPainter::SmoothPixmapTransform);
            paintTile(tilePainter, item, inTile, tile);
            tilePainter.end();
            // The cost is in KiB at 4 bytes a pixel: 400 by 500 device pixels give 781, plus 1 so
            // that a tiny tile doesn't count as free. The multiplication runs in 64 bits to stay
            // clear of int overflow.
            const int cost = int(qint64(drawn->width()) * drawn->height() * 4 / 1024) + 1;
            pixmap = drawn.get();
            // insert() takes ownership and deletes the pixmap at once if it costs more than the
            // whole cache allows. The raw pointer would then dangle, so it is dropped and the tile
            // is left out of this pass.
            if (!tiles_.insert(tileKey, drawn.release(), cost)) pixmap = nullptr;
            if (!pixmap) continue;
        }
        painter.drawPixmap(origin - QPointF(tilePadding, tilePadding), *pixmap);
    }
    // The screens above and below are asked for after what is on screen, the tiles nearest to it
    // first (the newest asked goes first), so a scroll finds them ready; loads for tiles further away
    // are dropped.
    const int count = int(items.size()), shown = end - first;
    const auto ahead = [&](int i) {
        const BrowseFileItem& item = items[size_t(i)];
        onScreen.insert(item.cacheKey());
        loader_.prefetch(item.cacheKey(), item.url, ThumbnailLoader::Asker::grid);
    };
    // With 100 items and 20 to 31 visible, this asks for 8 up to 19 and then for 43 down to 32.
    // Each run ends at the tile next to the screen, and 32, asked last, is served first.
    for (int i = std::max(0, first - shown); i < first; ++i) ahead(i);
    for (int i = std::min(count, end + shown) - 1; i >= end; --i) ahead(i);
    // By now the set holds the visible keys and those one screen above and below. It has to be
    // filled before this call, or wanted loads would be dropped as well.
    loader_.keepOnly(onScreen, ThumbnailLoader::Asker::grid);
    if (marqueeRect_) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = StudioTheme::accent(this);
        QPainterPath band;
        // The band is kept in content coordinates, so it is moved up by the scroll position for
        // drawing.
        band.addRoundedRect(marqueeRect_->translated(0, -top), 4, 4);
        painter.fillPath(band, StudioTheme::withOpacity(accent, 0.16));
        painter.setPen(QPen(StudioTheme::withOpacity(accent, 0.95), 1.25));
        painter.drawPath(band);
    }
}

// The frame is the part of a tile that doesn't depend on its item, so tiles with the same state,
// size and sub-pixel offset share one pixmap. The returned reference points into frames_ and must
// be used before the next insert or clear.
const QPixmap& BrowseGridView::framePixmap(QSize logical, QPointF origin, const QRectF& card, const TileLook& tile) {
    // Each state takes one bit: a selected, hovered tile with a picture gives 1 + 8 + 16 = 25. A
    // state that paintFrame() starts to depend on needs a bit here, or tiles would share the wrong
    // frame.
    const QString key = QString::number(tile.selected | tile.focused << 1 | tile.multi << 2 | tile.hovered << 3 |
                                        bool(tile.thumbnail) << 4) +
                        u'|' + QString::number(origin.x()) + u'|' + QString::number(origin.y()) + u'|' +
                        QString::number(logical.width()) + u'|' + QString::number(logical.height());
    auto found = frames_.find(key);
    if (found != frames_.end()) return *found;
    const qreal scale = devicePixelRatioF();
    QPixmap frame(logical * scale);
    frame.setDevicePixelRatio(scale);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintFrame(painter, card, tile);
    painter.end();
    return *frames_.insert(key, frame);
}

// Draws card, outline and picture background. The fill ranks selection before hover, whereas the
// outline ranks focus before selection before hover, so a focused and selected tile shows the
// selected fill with the focus line.
void BrowseGridView::paintFrame(QPainter& painter, const QRectF& card, const TileLook& tile) {
    const bool selected = tile.selected;
    const bool focused = tile.focused;
    const bool multi = tile.multi;
    const bool hovered = tile.hovered;
    const QColor accent = StudioTheme::accent(this);
    const QColor primary = StudioTheme::primaryText(this);

    QColor fill = selected  ? StudioTheme::withOpacity(accent, 0.22)
                  : hovered ? StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.95)
                            : StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.55);
    QColor outline;
    double outlineWidth = 1;
    if (focused) {
        // During multi-selection a focused tile that isn't selected gets a line in the text
        // colour, so it can't be mistaken for a selected one.
        outline = (!selected && multi) ? StudioTheme::withOpacity(primary, 0.85) : accent;
        outlineWidth = 2.2;
    } else if (selected) {
        outline = StudioTheme::withOpacity(accent, 0.82);
        outlineWidth = 1.6;
    } else if (hovered) {
        outline = StudioTheme::withOpacity(primary, 0.22);
    } else {
        outline = StudioTheme::border(this);
    }
    QPainterPath shape;
    shape.addRoundedRect(card, 10, 10);
    painter.fillPath(shape, fill);
    QPen pen(outline, outlineWidth);
    pen.setMiterLimit(10);
    painter.strokePath(shape, pen);

    const QRectF area = thumbnailArea(card, BrowseGridGeometry::thumbnailHeight(vm_.thumbnailSize()));
    RoundedFill::rect(painter, area, 8, StudioTheme::withOpacity(StudioTheme::canvasBackground(this), 0.72));
    if (!tile.thumbnail) {
        const QRectF icon(area.center() - QPointF(11, 11), QSizeF(22, 22));
        SymbolIcons::paint(painter, icon, QStringLiteral("photo"),
                           StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.45));
    }
}

// Adds what belongs to the single item on top of the finished frame: picture, check circle, GIF
// badge and name. The result is cached by paintEvent(), so anything drawn here has to be covered
// by the tile key or the look.
void BrowseGridView::paintTile(QPainter& painter, const BrowseFileItem& item, const QRectF& card,
                               const TileLook& tile) {
    const bool selected = tile.selected;
    const bool multi = tile.multi;
    const bool hovered = tile.hovered;
    const QColor accent = StudioTheme::accent(this);
    const QColor primary = StudioTheme::primaryText(this);
    const QRectF area = thumbnailArea(card, BrowseGridGeometry::thumbnailHeight(vm_.thumbnailSize()));
    // Everything below lies inside the rounded area (the picture is inset by 5): no clip needed.
    painter.save();
    if (tile.thumbnail) {
        const QRectF box = area.adjusted(5, 5, -5, -5);
        if (tile.fitted) {
            // Already the drawn size: copied pixel for pixel at a whole device pixel.
            QImage image = *tile.thumbnail;
            const qreal scale = painter.device()->devicePixelRatioF();
            image.setDevicePixelRatio(scale);
            const QSizeF size = QSizeF(image.size()) / scale;
            const QPointF at = box.center() - QPointF(size.width() / 2, size.height() / 2);
            const QTransform device = painter.deviceTransform();
            // Centring can end between device pixels, which would blur a picture that already has
            // its final size. At scale 2 a left edge of 40.25 maps to device pixel 80.5, is
            // rounded to 81 and mapped back to 40.5.
            const QPointF snapped =
                device.inverted().map(QPointF(std::round(device.map(at).x()), std::round(device.map(at).y())));
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(snapped, image);
        } else {
            // Until the fitted copy comes: a quick, rough scale.
            const QSizeF size = QSizeF(tile.thumbnail->size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, *tile.thumbnail);
        }
    }
    // A single selected tile shows its circle only under the pointer; once several are selected,
    // each selected tile shows one.
    if (hovered || (selected && multi)) {
        const QRectF box(area.left() + 3, area.top() + 3, checkboxSide, checkboxSide);
        const QRectF circle(box.center() - QPointF(10, 10), QSizeF(20, 20));
        painter.setBrush(selected ? accent : QColor::fromRgbF(0, 0, 0, 0.55f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, selected ? 0.9f : 0.65f), 1.3));
        painter.drawEllipse(circle);
        if (selected) {
            SymbolIcons::paint(painter, circle.adjusted(5, 5, -5, -5), QStringLiteral("checkmark"), Qt::white);
        }
    }
    if (item.fileExtension == QLatin1String("gif")) {
        const QFont font = StudioFonts::monospaced(9, QFont::Bold);
        const QFontMetricsF metrics(font);
        // The badge grows with its text: a text 17 wide gives a capsule 27 wide, with its right
        // edge still 6 inside the picture area.
        const QSizeF size(metrics.horizontalAdvance(QStringLiteral("GIF")) + 10, metrics.height() + 4);
        const QRectF badge(area.right() - 6 - size.width(), area.top() + 6, size.width(), size.height());
        RoundedFill::capsule(painter, badge, QColor::fromRgbF(0, 0, 0, 0.68f));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QStringLiteral("GIF"));
    }
    painter.restore();

    const QFont nameFont = StudioFonts::system(11, selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(nameFont);
    painter.setPen(selected ? primary : StudioTheme::withOpacity(primary, 0.86));
    // The name is 11 in from each side of the card, so a card 200 wide leaves 178 for it. The
    // height is the one measured in the constructor and given to the layout. Eliding in the middle
    // keeps the start of the name and its extension readable.
    const QRectF nameRect(card.left() + 7 + 4, area.bottom() + 6, card.width() - 14 - 8, nameLineHeight_);
    painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(item.name, Qt::ElideMiddle, nameRect.width()));
}

// Tracks the hovered tile before the base class passes the event on to the mouse handlers. While
// the left button is held the hovered tile stays as it was, so dragging a band doesn't make tiles
// light up, and a repaint is asked for only when the index changes.
bool BrowseGridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            const int index = indexAtViewport(mouse->position());
            if (index != hoveredIndex_) {
                hoveredIndex_ = index;
                viewport()->update();
            }
        }
    } else if (event->type() == QEvent::Leave && hoveredIndex_ != -1) {
        hoveredIndex_ = -1;
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void BrowseGridView::leaveEvent(QEvent* event) { QAbstractScrollArea::leaveEvent(event); }

// Records the press without touching the selection, because it may still turn into a band; the
// release acts on it.
void BrowseGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    // Kept in content coordinates, so the band's starting corner stays on the same tile when the
    // grid scrolls during the drag.
    pressContentPoint_ = toContent(event->position());
    pressIndex_ = indexAtViewport(event->position());
    pressOnCheckbox_ = pressIndex_ >= 0 && checkboxRectInViewport(pressIndex_).contains(event->position());
    marqueeRect_.reset();
}

void BrowseGridView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressContentPoint_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF point = toContent(event->position());
    // The distance matters only until the band begins; after that, moving back close to the start
    // shrinks the band without ending it.
    if (!marqueeRect_ && QLineF(*pressContentPoint_, point).length() < marqueeMinDistance) return;
    updateMarquee(point, event->modifiers());
}

// Each move hands the model the complete set of hits together with the selection from before the
// band, not just the difference from the last move. Tiles the band has left again are therefore
// simply absent from the hits.
void BrowseGridView::updateMarquee(QPointF point, Qt::KeyboardModifiers modifiers) {
    if (!marqueeRect_) {
        // The additive flag and the baseline are taken once, when the band begins.
        marqueeAdditive_ = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
        marqueeBaseline_ = vm_.selectedURLs();
        // A focus scroll still running would move the tiles under the band.
        scrollAnimation_->stop();
    }
    const QPointF start = *pressContentPoint_;
    // The corners are sorted so that every drag direction works: a press at (300, 400) and a
    // pointer at (100, 250) give a band from (100, 250) to (300, 400).
    const QRectF band(QPointF(std::min(start.x(), point.x()), std::min(start.y(), point.y())),
                      QPointF(std::max(start.x(), point.x()), std::max(start.y(), point.y())));
    marqueeRect_ = band;
    // Hits only among the rows laid out around the screen, like a lazily built grid.
    const BrowseItems& items = vm_.filteredItems();
    // One screen is added on each side: scrolled to 1000 in a viewport 600 high, the rows between
    // 400 and 2200 are tested.
    const double top = scrollTop(), height = viewport()->height();
    const auto [first, end] = layout_.indexesBetween(top - height, top + 2 * height, int(items.size()));
    QSet<QUrl> hits;
    for (int i = first; i < end; ++i) {
        if (layout_.tileRect(i).intersects(band)) hits.insert(items[size_t(i)].url);
    }
    vm_.applyMarqueeSelection(hits, marqueeAdditive_, marqueeBaseline_);
    viewport()->update();
}

// Finishes the gesture. A band has already applied its selection during the moves, so it only
// disappears; otherwise the press meant empty space, a checkbox or a tile, tested in that order.
void BrowseGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressContentPoint_) return QAbstractScrollArea::mouseReleaseEvent(event);
    pressContentPoint_.reset();
    if (marqueeRect_) {
        marqueeRect_.reset();
        viewport()->update();
        return;
    }
    const BrowseItems& items = vm_.filteredItems();
    // The upper bound is checked again because the list may have become shorter between press and
    // release.
    if (pressIndex_ < 0 || pressIndex_ >= int(items.size())) {
        vm_.clearSelection();
        return;
    }
    if (pressOnCheckbox_) {
        vm_.toggleCheckboxSelection(items[size_t(pressIndex_)]);
        return;
    }
    clickTile(pressIndex_, event->modifiers());
}

// Qt sends this event in place of the second press. Without the forwarding, the release that
// follows would find no press point and the second click would be lost.
void BrowseGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The platform's double click is the second press of a pair: the tile decides by its own clock.
    mousePressEvent(event);
}

// Counts the click and either opens the viewer or passes the selection change with its modifiers
// to the model.
void BrowseGridView::clickTile(int index, Qt::KeyboardModifiers modifiers) {
    // A copy, because the model calls below may change the list that a reference would point into.
    const BrowseFileItem item = vm_.filteredItems()[size_t(index)];
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool command = modifiers & Qt::ControlModifier;
    // Another tile starts a new tracker, so quick clicks on two neighbours don't add up to a
    // double click.
    if (item.url != lastTapURL_) clickTracker_ = BrowseTileClickTracker();
    lastTapURL_ = item.url;
    // Read before selectItem(), which may move the focus to this tile and hide whether it had it
    // before the click.
    const bool focused = vm_.focusedURL() == item.url;
    if (clickTracker_.click(uptime(), shift, command, focused) == BrowseTileClickTracker::Outcome::doubleClick) {
        vm_.enterViewer(item);
        return;
    }
    vm_.selectItem(item, shift, command);
}

void BrowseGridView::selectAlone(const BrowseFileItem& item) { vm_.selectItem(item, false, false); }

// A tile that is part of the selection leaves it intact, so the menu action covers all selected
// items; any other tile becomes the sole selection first.
void BrowseGridView::selectUnlessSelected(const BrowseFileItem& item) {
    if (!vm_.selectedURLs().contains(item.url)) selectAlone(item);
}

// Fills the menu for one tile and adds nothing for an index outside the list. The entries change
// the selection when they are triggered, not when the menu opens, so closing it without a choice
// leaves the selection alone.
void BrowseGridView::buildTileMenu(QMenu& menu, int index) {
    const BrowseItems& items = vm_.filteredItems();
    if (index < 0 || index >= int(items.size())) return;
    // Each action captures its own copy of the item, because the index could mean a different tile
    // by the time an entry is chosen.
    const BrowseFileItem item = items[size_t(index)];
    const bool selected = vm_.selectedURLs().contains(item.url);
    const QString suffix = BrowseBarTexts::tileMenuCountSuffix(int(vm_.orderedSelectedItems().size()), selected);
    const QColor iconColor = StudioTheme::primaryText(this);
    // Returns the action, so that an entry can be given an extra mark afterwards.
    const auto add = [&](const QString& text, const QString& symbol, std::function<void()> action) {
        QAction* entry = menu.addAction(QIcon(SymbolIcons::pixmap(symbol, 16, iconColor, devicePixelRatioF())), text);
        connect(entry, &QAction::triggered, this, std::move(action));
        return entry;
    };
    add(L10n::text(QStringLiteral("全屏查看 (Enter)")), QStringLiteral("arrow.up.left.and.arrow.down.right"),
        [this, item] { vm_.enterFullscreen(item); });
    add(L10n::text(QStringLiteral("窗口大图 (Space)")), QStringLiteral("photo"),
        [this, item] { vm_.enterViewer(item); });
    add(L10n::text(QStringLiteral("发送到编辑 (E)")), QStringLiteral("square.and.pencil"), [this, item] {
        selectAlone(item);
        // The hand-over runs after the selection is set and is skipped when none was supplied.
        if (actions_.onSendToEditor) actions_.onSendToEditor();
    });
    add(L10n::text(QStringLiteral("发送到拼图%1$@"), suffix), QStringLiteral("square.stack.3d.down.right"),
        [this, item] {
        selectUnlessSelected(item);
        if (actions_.onSendToCombine) actions_.onSendToCombine();
    });
    add(L10n::text(QStringLiteral("发送到拼贴%1$@"), suffix), QStringLiteral("rectangle.split.2x2"), [this, item] {
        selectUnlessSelected(item);
        if (actions_.onSendToCollage) actions_.onSendToCollage();
    });
    menu.addSeparator();
    add(L10n::text(QStringLiteral("复制图片 (⌘C)")), QStringLiteral("doc.on.doc"), [this, item] {
        selectAlone(item);
        vm_.copyFocusedToClipboard();
    });
    add(L10n::text(QStringLiteral("在 Finder 中显示 (⌘R)")), QStringLiteral("folder"), [this, item] {
        selectUnlessSelected(item);
        vm_.revealSelectedInFinder();
    });
    add(L10n::text(QStringLiteral("图片信息 (I)")), QStringLiteral("info.circle"), [this, item] {
        selectAlone(item);
        vm_.setIsShowingInfoHUD(true);
    });
    menu.addSeparator();
    QAction* trash =
        add(L10n::text(QStringLiteral("移到废纸篓%1$@ (Delete)"), suffix), QStringLiteral("trash"), [this, item] {
            selectUnlessSelected(item);
            vm_.requestDeleteSelected();
        });
    DestructiveMark::mark(*trash, QStringLiteral("trash"), devicePixelRatioF());
}

void BrowseGridView::contextMenuEvent(QContextMenuEvent* event) {
    // Forwarded from the viewport: the position is in viewport coordinates.
    const int index = indexAtViewport(event->pos());
    // Empty space between or below the tiles has no menu.
    if (index < 0) return;
    QMenu menu(this);
    buildTileMenu(menu, index);
    // exec() returns only after the menu has closed, so the local menu lives as long as its
    // entries can be chosen.
    menu.exec(event->globalPos());
}
