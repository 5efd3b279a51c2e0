#pragma once

#include "Models/Browse/BrowseFileItem.h"
#include "Models/Browse/BrowseGridGeometry.h"
#include "Models/Browse/BrowseTileClickTracker.h"
#include "Views/Browse/BrowseGridActions.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

class ThumbnailLoader;
class BrowseViewModel;
class QMenu;
class QVariantAnimation;
class StudioCanvasGestureOverlay;

// The browser's grid mode: the filtered pictures as thumbnail tiles in a vertically scrolling
// grid. One view paints only the rows on screen, so a folder of any size costs what a screenful
// costs. Clicks, Shift/Ctrl clicks, double clicks, check boxes, the rubber band, the tiles' menu
// and Ctrl+wheel zoom all go to the state object; the grid keeps only hover, drag and scroll.
class BrowseGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    BrowseGridView(BrowseViewModel& vm, BrowseGridActions actions, QWidget* parent = nullptr);
    ~BrowseGridView() override;

    BrowseGridGeometry::Layout gridLayout() const { return layout_; }
    // Tile rectangles in viewport coordinates.
    QRectF tileRectInViewport(int index) const;
    std::optional<QRectF> marqueeRect() const { return marqueeRect_; }
    // The check box square of a tile in viewport coordinates.
    QRectF checkboxRectInViewport(int index) const;
    // Fills the tile menu of the item at `index`.
    void buildTileMenu(QMenu& menu, int index);
    QWidget* emptyState() const { return emptyState_; }
    ThumbnailLoader& loader() const { return loader_; }

    // The monotonic clock in seconds for double clicks; tests set their own.
    std::function<double()> uptime;

    static constexpr double marqueeMinDistance = 6;
    static constexpr double checkboxSide = 26;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void onChanged(int field);
    void relayout();
    void rebuildEmptyState();
    void scrollToFocus(bool animated);
    // Repaints the tiles on screen that show the file with this cache key.
    void repaintTileOf(const QString& key);
    int indexAtViewport(QPointF point) const;
    QPointF toContent(QPointF viewportPoint) const;
    double scrollTop() const;
    // What a tile's look depends on besides its item and the grid's size.
    struct TileLook {
        bool selected = false;
        bool focused = false;
        bool multi = false;
        bool hovered = false;
        std::optional<QImage> thumbnail;
        bool fitted = false;  // the thumbnail is already the size it is drawn at
        int bits() const {
            return selected | focused << 1 | multi << 2 | hovered << 3 | bool(thumbnail) << 4 | fitted << 5;
        }
    };
    void paintTile(class QPainter& painter, const BrowseFileItem& item, const QRectF& card, const TileLook& tile);
    // What every tile of a look shares (card, picture area, placeholder), drawn once per look.
    void paintFrame(class QPainter& painter, const QRectF& card, const TileLook& tile);
    const QPixmap& framePixmap(QSize logical, QPointF origin, const QRectF& card, const TileLook& tile);
    void clickTile(int index, Qt::KeyboardModifiers modifiers);
    void updateMarquee(QPointF contentPoint, Qt::KeyboardModifiers modifiers);
    // Selects the item alone unless its URL is already selected (the set actions).
    void selectUnlessSelected(const BrowseFileItem& item);
    void selectAlone(const BrowseFileItem& item);

    BrowseViewModel& vm_;
    BrowseGridActions actions_;
    ThumbnailLoader& loader_;
    StudioCanvasGestureOverlay* gestures_;
    QWidget* emptyState_ = nullptr;
    QVariantAnimation* scrollAnimation_;
    BrowseGridGeometry::Layout layout_;
    double nameLineHeight_ = 14;
    int hoveredIndex_ = -1;
    // A press that may become a click or a rubber band.
    std::optional<QPointF> pressContentPoint_;
    int pressIndex_ = -1;
    bool pressOnCheckbox_ = false;
    std::optional<QRectF> marqueeRect_;
    QSet<QUrl> marqueeBaseline_;
    bool marqueeAdditive_ = false;
    QUrl lastTapURL_;
    BrowseTileClickTracker clickTracker_;
    bool shownOnce_ = false;
    // Drawn tiles by item and look (cost in KiB), emptied when the tile size, scale or palette change.
    QCache<QString, QPixmap> tiles_{48 * 1024};
    QHash<QString, QPixmap> frames_;  // a handful: one per look and sub-pixel offset
    QString tileLook_;
    static constexpr int tilePadding = 2;  // room for the outline outside the card
};
